/*
 * Runs one helper until it ends and returns its exit status.
 */
#include "enumhelper/RummoApp.h"

int main()
{
    CRummoApp app;
    return app.Run();
}
