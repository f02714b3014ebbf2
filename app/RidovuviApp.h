#pragma once

// Starts the Ridovuvi program: the toolkit, the data folder, the log file and
// the main window. Command-line arguments are not read.
int runRidovuviApp(int argc, char **argv);
