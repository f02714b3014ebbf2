#include "app/RidovuviApp.h"

int main(int argc, char **argv) { return runRidovuviApp(argc, argv); }
