/*
 * Entry point: runs the Tovanel program with the command line and returns what RunProgram returns.
 */
#include "app/lumetra_app.h"
#include "programs/program_start.h"

CLumetraApp theApp;

int main(int argc, char** argv) {
  return RunProgram(res::Program::Tovanel, argc, argv);
}
