/*
 * Runs the application; should run_application return, main ends with status 0.
 */
#include "app/run_application.h"

int main() {
    tovaru::run_application();
}
