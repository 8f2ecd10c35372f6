// The namespaces and relationship types every Office Open XML package the
// writers make shares.
#pragma once

#include <string>

namespace OpenXml
{
inline constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kNsRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kNsTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline const std::string kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
} // namespace OpenXml
