#include "app/RidovuviModule.h"
#include "ui/shell/SidechainStartup.h"

// Command-line arguments are not read.
int main(int argc, char **argv) {
    return SidechainStartup::runSidechainApp(std::make_shared<RidovuviModule>(), argc, argv);
}
