// SPDX-License-Identifier: MIT
// xornet: a network of logistic units with two inputs, two hidden units and one output
// unit, trained on exclusive-or by back-propagation of the output error.  Each pass draws
// an input pair, runs it forward, prints the output and the running squared error, and
// moves all nine weights by the correction factor times their error terms.
//
// Units: 0 is the constant bias input 1, units 1 and 2 are the inputs, 3 and 4 the hidden
// units, 5 the output unit.  The weight wAB leads from unit A to unit B.
#include "common/console.h"
#include "common/random.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

float beta;              // correction factor: multiplies every weight change
float mse = 1.0;         // running squared error
float w03, w13, w23;     // weights into hidden unit 3 from units 0, 1, 2
float w04, w14, w24;     // weights into hidden unit 4 from units 0, 1, 2
float w05, w35, w45;     // weights into output unit 5 from units 0, 3, 4
float act3, act4, act5;  // net inputs of units 3, 4, 5 in the current pass
float out3, out4, out5;  // outputs of units 3, 4, 5
float r5;                // desired output of unit 5 for the current inputs
float error;             // r5 - out5
float cr5;               // error term of the output unit
float cr3, cr4;          // error terms of the hidden units

// A start weight: -5.00 to 4.99 in steps of 0.01.
float draw_weight() { return to_float(ext(rand() % 1000) / 100.0 - 5.0); }

int main(int argc, char** argv) {
  start_run(argc, argv);
  int16 iters = 0;  // passes asked for; 0 when the answer does not read as a number
  int16 i;          // number of the current pass, counted from 1
  int16 in1, in2;   // inputs of the current pass

  puts("What is the correction factor?");
  scanf("%f", &beta);
  puts("How many iterations?");
  scanf("%d", &iters);

  srand(time(nullptr));
  w03 = draw_weight();
  w04 = draw_weight();
  w05 = draw_weight();
  w13 = draw_weight();
  w14 = draw_weight();
  w23 = draw_weight();
  w24 = draw_weight();
  w35 = draw_weight();
  w45 = draw_weight();

  for (i = 1; i <= iters && ext(mse) > 0.01; i++) {
    in1 = rand() % 2;
    in2 = rand() % 2;

    // Forward: each unit's weighted sum, then its logistic output.
    act3 = to_float(ext(w13) * in1 + ext(w23) * in2 + w03);
    out3 = sig(act3);
    act4 = to_float(ext(w14) * in1 + ext(w24) * in2 + w04);
    out4 = sig(act4);
    act5 = to_float(ext(w35) * out3 + ext(w45) * out4 + w05);
    out5 = sig(act5);

    // The exclusive-or of the inputs, and how far the output is from it.
    r5 = to_float((ext(in1) + in2) - ext(in1) * 2.0 * in2);
    error = to_float(ext(r5) - out5);
    mse = to_float((ext(error) * error - mse) * 0.1 + mse);

    // The output unit's error term and weights.
    cr5 = to_float(ext(error) * out5 * (1.0 - ext(out5)));
    w05 = to_float(ext(beta) * cr5 + w05);
    w35 = to_float(ext(beta) * cr5 * out3 + w35);
    w45 = to_float(ext(beta) * cr5 * out4 + w45);

    // The hidden units' error terms, passed back through the weights just moved.
    cr3 = to_float(ext(w35) * cr5 * out3 * (1.0 - ext(out3)));
    cr4 = to_float(ext(w45) * cr5 * out4 * (1.0 - ext(out4)));
    w03 = to_float(ext(beta) * cr3 + w03);
    w04 = to_float(ext(beta) * cr4 + w04);
    w13 = to_float(ext(beta) * cr3 * in1 + w13);
    w14 = to_float(ext(beta) * cr4 * in1 + w14);
    w23 = to_float(ext(beta) * cr3 * in2 + w23);
    w24 = to_float(ext(beta) * cr4 * in2 + w24);

    printf("i=%d input= %d %d output=%10.5f  mse=%10.5f\n", i, in1, in2, out5, mse);

    // The 16-bit pass number has no value past 32767: the count is used up there.
    if (i == 32767) break;
  }

  printf("\nw03=%10.5f    w13=%10.5f    w23=%10.5f\n", w03, w13, w23);
  printf("w04=%10.5f    w14=%10.5f    w24=%10.5f\n", w04, w14, w24);
  printf("w05=%10.5f    w35=%10.5f    w45=%10.5f\n", w05, w35, w45);
}
