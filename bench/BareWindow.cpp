// The yardstick of the start-up benchmark: a bare Qt Widgets window, started
// as the program is, that prints "first-paint <monotonic ns>" once it has
// painted and then ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace
{

class CBareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_bPainted)
            return;
        m_bPainted = true;
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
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
    CBareWindow window;
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
