// An empty program linked to the libraries of the start-to-menu probe (CMakeLists.txt links it
// with the same ones and keeps every shared library on its list): its start and end are what any
// start of the game costs before the game's own code runs, the loading of the shared libraries
// above all. The start-to-menu benchmark times it beside the game's start.
int main() {
    return 0;
}
