// Keldmark: a soldier on a training island, ten missions.
#include "platform/app/runner.h"

int main(int argc, char** argv) { return engine::RunGame(argc, argv); }
