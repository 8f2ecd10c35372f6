// What the style dialog and style sheet tests share: a style table like the
// program's (system styles in the table's order, a few user styles), the
// table's stored bytes, and acting on the modal window that opens next.
#pragma once

#include "framework/win/Wnd.h"
#include "model/style/StyleTable.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// System styles "テーマ", "カード", "第1段階", "ダミー線", "波及する"; user
// styles "beta" and "Alpha" (stored in that order).
inline CStyleTable MakeStyleTable()
{
    CStyleTable table(0, J("カード"), J("第%d段階"));
    struct Row
    {
        BOOL user;
        const char* name;
        int size, horz, vert, shadow;
    } rows[] = {
        {FALSE, "テーマ", 140, 1, 1, 2},  {FALSE, "カード", 105, 0, 0, 1},  {FALSE, "第1段階", 105, 0, 1, 0},
        {FALSE, "ダミー線", 90, 0, 0, 0}, {FALSE, "波及する", 90, 1, 0, 0}, {TRUE, "beta", 120, 2, 2, 3},
        {TRUE, "Alpha", 80, 3, 3, 0},
    };
    for (const Row& row : rows)
        table.AddStyle(row.user, J(row.name), J("ＭＳ ゴシック"), "Arial", row.size, 0, 0xFFFFFF, 0, 0, 0, row.horz,
                       row.vert, 1, 0, 1, 0, 0xFFFFFF, row.shadow, 2, 0, FALSE);
    return table;
}

inline std::vector<BYTE> TableBytes(CStyleTable& table)
{
    return StoreToBytes([&](CArchive& ar) { table.Serialize(ar, 0); });
}

inline std::vector<std::string> TableNames(const CStyleTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); i++)
        names.push_back(U(CString(table.GetAt(i)->Name)));
    return names;
}

// Runs fn on the window layer's window of the next modal widget other than
// pOver once it is up (within three seconds), as a person would act on it.
inline void WhenModalOpens(QWidget* pOver, std::function<void(CWnd*)> fn)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pOver, fn, ticks]() {
        QWidget* pModal = QApplication::activeModalWidget();
        CWnd* pWnd = pModal != nullptr && pModal != pOver ? CWnd::FromWidget(pModal) : nullptr;
        if ((pWnd == nullptr || !pModal->isVisible()) && ++*ticks < 600)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pWnd != nullptr)
            fn(pWnd);
    });
    pTimer->start();
}
