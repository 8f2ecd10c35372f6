#include "shell/app/OlvoApp.h"

bool COlvoApp::CollectRecoveryCopies()
{
    return false;
}

bool COlvoApp::HasRecoveryCopies() const
{
    return false;
}

int COlvoApp::ShowRecoveryDialog()
{
    return 0;
}

void COlvoApp::OnRecoveryFiles() {}
