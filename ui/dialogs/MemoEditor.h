// The memo editor: an element's memo (rich text kept as RTF, as the
// rich-text frames keep theirs) edited in a window of its own over the view.
#pragma once

#include "framework/core/Types.h"

#include <functional>

class COlvoObject;
class CWnd;
class QDialog;

// The memo is stored back only on OK and only when it changed; whether it
// was. A memo that is not RTF is shown as plain text.
bool EditElementMemo(CWnd* pParent, COlvoObject& element);

// The memo's text as the editor shows it (RTF read, else the bytes as
// code page 932 text).
class QString;
QString ReadElementMemo(const COlvoObject& element);

// Tests act on the editor once it is shown: answer it, take its picture.
using MemoEditorHook = std::function<void(QDialog& editor)>;
void SetMemoEditorHook(MemoEditorHook hook);

// The most a memo may hold.
constexpr size_t kMaxMemoBytes = 16 * 1024 * 1024;
