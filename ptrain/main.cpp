// SPDX-License-Identifier: MIT
// ptrain: the perceptron rule, one pattern at a time.  The user gives the correct
// responses of a two-input threshold unit for the four input pairs, its start weights
// (or random ones) and a correction factor; the unit then meets the four patterns in a
// fixed cycle, and each wrong response moves the weights of its active inputs by the
// correction factor.  A key press follows every pattern; Esc ends the run.
#include "common/console.h"
#include "common/random.h"
#include "common/real.h"
#include "common/start.h"

using namespace common;

// The four patterns: column 0 is the bias input, always 1; columns 1 and 2 the inputs.
int16 x[4][3] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
int16 wrongresp = 1;  // a pattern of this pass needed a weight change
int16 c;              // the key read after a pattern
int16 i;              // the current pattern
int16 r[4];           // the correct responses
float w[3];           // w[0] the bias weight, w[1] and w[2] the weights of the inputs
int16 diff;           // r[i] - resp
float corr;           // the correction factor
int16 resp;           // the unit's response to the current pattern
char choice;          // 1 for weights of the user's own, 0 for random ones

int main(int argc, char** argv) {
  start_run(argc, argv);
  clrscr();
  for (i = 0; i <= 3; i++) {
    printf("Type in the correct response for these inputs %d %d:", x[i][1], x[i][2]);
    scanf("%d", &r[i]);
  }
  puts("Type 1 to assign your own weights or 2 to have the weights");
  puts("assigned randomly.");
  if (getch() == 49)
    choice = 1;
  else
    choice = 0;
  if (choice == 1) {
    printf("first weight\n");
    scanf("%f", &w[1]);
    printf("second weight\n");
    scanf("%f", &w[2]);
    printf("zeroth weight (-1 times the threshold)\n");
    scanf("%f", &w[0]);
  } else {
    srand(time(nullptr));
    w[0] = to_float(ext(rand() % 1000) / 1000.0);
    w[1] = to_float(ext(rand() % 1000) / 1000.0);
    w[2] = to_float(ext(rand() % 1000) / 1000.0);
  }
  printf("\nThe initial weights are %f %f %f\n", w[1], w[2], w[0]);
  printf("\nWhat is the value of your correction factor? ");
  scanf("%f", &corr);
  printf("\n");

  while (wrongresp != 0) {
    wrongresp = 0;
    for (i = 0; i <= 3; i++) {
      // The weighted sum is formed in extended precision and compared, never stored.
      if (ext(x[i][0]) * w[0] + ext(x[i][1]) * w[1] + ext(x[i][2]) * w[2] >= 0.0)
        resp = 1;
      else
        resp = 0;
      diff = r[i] - resp;
      printf("test inputs %d %d, response %d, correct response  %d.\n", x[i][1], x[i][2], resp,
             r[i]);
      if (diff != 0) {
        wrongresp = 1;
        for (int16 k = 0; k <= 2; k++) w[k] = to_float(ext(diff) * corr * x[i][k] + w[k]);
        printf("New weights %f %f %f \n\n", w[1], w[2], w[0]);
      } else {
        printf("No adjustment necessary\n\n");
      }
      puts("Press ESC to end, any other key to continue\n");
      c = getch();
      if (c == 27) return 0;
    }
  }
  printf("The final weights are w1=%f w2=%f w0=%f \n\n", w[1], w[2], w[0]);
}
