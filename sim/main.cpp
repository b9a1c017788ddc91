/*
 * Runs the app in the simulator, its delegate made by makeAppDelegate.
 */
#include "AppDelegateFactory.h"
#include "SimApp.h"

int main(int argc, char** argv) { return sim::SimApp::main(argc, argv, sim::makeAppDelegate); }
