// The yardstick of the start-up benchmark: a bare Qt Widgets main window with
// a menu bar, a tool bar and a status bar, started as the program is, that
// prints "first-paint <monotonic ns> cpu <process CPU ns>" once its central
// widget has painted and then ends.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace
{

long long Nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class CBareView : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_bPainted)
            return;
        m_bPainted = true;
        // After the paint has finished, as the program's watch reports it.
        QTimer::singleShot(0, this, [] {
            std::printf("first-paint %lld cpu %lld\n", Nanoseconds(CLOCK_MONOTONIC),
                        Nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
            std::fflush(stdout);
            QApplication::quit();
        });
    }

private:
    bool m_bPainted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QStyle* pStyle = app.style();
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon,         QStyle::SP_DialogOpenButton,
                                            QStyle::SP_DialogSaveButton, QStyle::SP_ArrowBack,
                                            QStyle::SP_ArrowForward,     QStyle::SP_DialogHelpButton};
    const char* menus[] = {"File", "Edit", "View", "Insert", "Format", "Tools", "Window", "Help"};
    QToolBar* pTools = window.addToolBar("Standard");
    int n = 0;
    for (const char* pszMenu : menus)
    {
        QMenu* pMenu = window.menuBar()->addMenu(pszMenu);
        for (int i = 0; i < 6; ++i, ++n)
        {
            QAction* pAction = pMenu->addAction(QString("%1 %2").arg(pszMenu).arg(i + 1));
            if (n < 24)
            {
                pAction->setIcon(pStyle->standardIcon(icons[n % std::size(icons)]));
                pTools->addAction(pAction);
            }
        }
    }
    window.statusBar()->showMessage("Ready");
    window.setCentralWidget(new CBareView);
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
