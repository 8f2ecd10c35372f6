// The answers of the HTML presentation wizard, and "HTML.cfg", the file in
// the export folder that keeps them for the next export into that folder
// (a private-profile file, section "HTML Configuration").
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

struct CHtmlExportSettings
{
    // Pages up to the last one with elements, at least 1.
    int m_nUsedPages = 1;
    CString m_strFolder;
    int m_StartPage = 1;
    int m_EndPage = 1;
    // 0 JPEG, 1 GIF, 2 PNG.
    int m_ImageType = 0;
    int m_Transparent = 1;
    int m_ImageWidth = 720;
    int m_ImageHeight = 540;
    // (COLORREF)-1 for none.
    COLORREF m_Background = static_cast<COLORREF>(-1);
    CString m_BackImage;
    // 0 text links, 1 image links, 2 push buttons.
    int m_ActionType = 0;
    // Texts, or image files for image links.
    CString m_NextItem;
    CString m_BackItem;
    int m_bOpenAfter = 1;

    static constexpr int kMinImageWidth = 320;
    static constexpr int kMaxImageWidth = 1280;
    static constexpr int kMinImageHeight = 200;
    static constexpr int kMaxImageHeight = 960;
};

// "HTML.cfg" in the settings' folder.
CString HtmlConfigPath(const CHtmlExportSettings& settings);
// Makes the folder, then takes every value of the file that the wizard
// could have given: a missing key or a value out of its range (pages 1 to
// the used pages, kinds 0 to 2, the image size limits) keeps the current
// one.
void ReadHtmlConfig(CHtmlExportSettings& settings);
// Makes the folder and writes the eleven keys. False when the file could
// not be written.
bool WriteHtmlConfig(const CHtmlExportSettings& settings);
