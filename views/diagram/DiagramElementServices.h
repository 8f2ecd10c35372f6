// CDiagramElementServices: the program's element services with the editor
// windows of in-place editing: the text entry, a list cell's combo box, a
// number cell's spin box and a date cell's date box, made over the diagram
// view where the element asks and taken back when it closes them. The
// program (and tests that edit in place) installs it in place of the
// document layer's services.
#pragma once

#include "document/ProgramElementServices.h"

class CDiagramElementServices : public CProgramElementServices
{
public:
    CWnd* CreateEditorWindow(COlvoObject& element, const EditorRequest& request) override;
    EditorClosing CloseEditorWindow(COlvoObject& element, CWnd* pEditor) override;
    void StoreEditorText(COlvoObject& element, CWnd* pEditor) override;
    bool IsEditorModified(CWnd* pEditor) override;
    bool IsEditorComposing(CWnd* pEditor) override;
    // A diagram view's own scroll position, negative where it centres a
    // small page.
    CPoint GetViewScroll(CWnd* pView) override;
};
