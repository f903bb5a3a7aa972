/*
 * Halvex's entry point: defines the application object and hands start-up to RunProgram.
 */
#include "app/lumetra_app.h"
#include "programs/program_start.h"

CLumetraApp theApp;

int main() {
  return RunProgram(res::Program::Halvex);
}
