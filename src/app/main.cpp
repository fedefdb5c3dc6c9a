#include <iostream>

#include "app/Application.h"
#include "app/BuildTime.h"
#include "app/Interrupts.h"

int main()
{
    installInterruptHandlers();
    std::cout << "Vorn Engine v.0.3 (beta). Build time " << buildTimestamp() << "." << std::endl;
    std::cout << std::endl;
    Application application;
    if (!application.startUp(0, 0, 0, false))
        return 1;
    return application.run();
}
