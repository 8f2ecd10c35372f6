// The window layer's demonstration program.
#include "tests/demo/DemoApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    CDemoApp app;
    if (!app.InitInstance())
        return 1;
    return app.Run();
}
