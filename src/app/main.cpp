// The program's entry: the game's own main function run by the shared entry
// (screens/programentry.h), which the end-to-end scenario runs too.
#include "screens/gamemain.h"
#include "screens/programentry.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &GameMainGuarded);
}
