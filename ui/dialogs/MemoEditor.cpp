/*
 * Shows an element's memo in a modal rich-text window and writes it back as RTF. Both directions
 * pass through a QTextDocument: LoadMemo fills it from the element's bytes, and StoreMemo replaces
 * those bytes with newly written RTF. ReadElementMemo loads in the same way, so it returns the
 * text the editor would show. A hook, if one is set, is called with the editor once its event loop
 * runs.
 */
#include "ui/dialogs/MemoEditor.h"

#include "framework/core/CodePage.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace
{

// The memo command's tool tip names the window.
constexpr UINT kMemoCommand = 33219;

// The slot is made on first use, so a hook can be set even while other files' static objects are
// being initialised.
MemoEditorHook& HookSlot()
{
    static MemoEditorHook hook;
    return hook;
}

QString WindowTitle()
{
    const CString text = LoadProgramString(kMemoCommand);
    const int nBreak = text.Find('\n');
    const CString title = nBreak >= 0 ? text.Mid(nBreak + 1) : text;
    return QString::fromStdString(Cp932ToUtf8(title.Str()));
}

// The memo's bytes read into the document; false when it holds none.
bool LoadMemo(const COlvoObject& element, QTextDocument& doc)
{
    const size_t nSize = element.m_ObjectData.MemoBuffSize;
    // A length over the limit counts as no memo, and the bytes are not touched.
    if (element.m_hMemo == nullptr || nSize == 0 || nSize > kMaxMemoBytes)
        return false;
    const char* pData = reinterpret_cast<const char*>(element.m_hMemo);
    // The stored length may count a closing zero.
    const size_t nText = strnlen(pData, nSize);
    // When the RTF cannot be read, the bytes are shown as plain text, which replaces anything the
    // failed read left in the document.
    if (nText >= 5 && std::strncmp(pData, "{\\rtf", 5) == 0 && CRtfReader::Read(pData, nText, doc))
        return true;
    doc.setPlainText(QString::fromStdString(Cp932ToUtf8(std::string_view(pData, nText))));
    return true;
}

void StoreMemo(COlvoObject& element, const QTextDocument& doc)
{
    // The element owns this buffer, which is allocated with new[]. Pointer and length are cleared
    // together first, so an emptied document leaves the element without a memo.
    delete[] element.m_hMemo;
    element.m_hMemo = nullptr;
    element.m_ObjectData.MemoBuffSize = 0;
    if (doc.isEmpty())
        return;
    const QByteArray rtf = CRtfWriter::Write(doc);
    // The limit itself is excluded because the closing zero adds one byte. The stored length thus
    // stays within what LoadMemo accepts.
    if (rtf.isEmpty() || static_cast<size_t>(rtf.size()) >= kMaxMemoBytes)
        return;
    // Stored with its closing zero, as a memo handle holds it.
    const size_t nSize = static_cast<size_t>(rtf.size()) + 1;
    element.m_hMemo = new BYTE[nSize];
    std::memcpy(element.m_hMemo, rtf.constData(), nSize - 1);
    element.m_hMemo[nSize - 1] = 0;
    element.m_ObjectData.MemoBuffSize = static_cast<DWORD>(nSize);
}

} // namespace

void SetMemoEditorHook(MemoEditorHook hook)
{
    HookSlot() = std::move(hook);
}

QString ReadElementMemo(const COlvoObject& element)
{
    QTextDocument doc;
    return LoadMemo(element, doc) ? doc.toPlainText() : QString();
}

bool EditElementMemo(CWnd* pParent, COlvoObject& element)
{
    QDialog editor(pParent != nullptr ? pParent->GetWidget() : nullptr);
    editor.setWindowTitle(WindowTitle());
    editor.resize(480, 360);
    auto* pLayout = new QVBoxLayout(&editor);
    auto* pText = new QTextEdit(&editor);
    pText->setObjectName("memo");
    pText->setAcceptRichText(true);
    LoadMemo(element, *pText->document());
    // Loading must not count as an edit, since the test after exec stores the memo only when the
    // document is modified.
    pText->document()->setModified(false);
    pLayout->addWidget(pText);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &editor);
    pButtons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &editor, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &editor, &QDialog::reject);
    pLayout->addWidget(pButtons);
    pText->setFocus();
    if (HookSlot())
    {
        // The lambda holds its own copy, so the slot may be changed while the hook runs. The timer
        // fires inside exec, when the editor is up.
        MemoEditorHook hook = HookSlot();
        QTimer::singleShot(0, &editor, [hook, &editor] { hook(editor); });
    }
    if (editor.exec() != QDialog::Accepted || !pText->document()->isModified())
        return false;
    StoreMemo(element, *pText->document());
    return true;
}
