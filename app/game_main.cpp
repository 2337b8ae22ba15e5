// cubimora: the game. The SDL front end replaces this placeholder.
#include <cstdio>

int main() {
  std::fprintf(stderr, "cubimora: the desktop front end is not built yet; use cubimora-sim\n");
  return 1;
}
