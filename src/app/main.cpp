/*
 * Hands argc and argv to kov::Application and returns what its run gives as the exit status.
 */
#include "app/application.hpp"

int main(int argc, char** argv) { return kov::Application().run(argc, argv); }
