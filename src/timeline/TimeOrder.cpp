/*
 * Writes the single time-order diagnostic to standard error.
 */
#include "TimeOrder.h"

#include <iostream>

void reportTimeOrder()
{
    std::cerr << "Script is not in time order" << std::endl;
}
