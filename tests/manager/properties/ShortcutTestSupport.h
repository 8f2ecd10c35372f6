// What an independent reader of shortcut files finds in one: lnkinfo
// (liblnk-utils) reads the link information of the file, and the fields the
// program writes are picked out of it.
#pragma once

#include "tests/support/RunCommand.h"

#include <map>
#include <sstream>
#include <string>

// The link information's fields by name ("Local path", "Description",
// "Icon location", "Icon index", "Command line arguments"), as UTF-8; empty
// with a failure added when lnkinfo cannot read the file.
inline std::map<std::string, std::string> ReadWithLnkinfo(const std::string& path)
{
    std::map<std::string, std::string> fields;
    EXPECT_TRUE(ToolWorks("/usr/bin/lnkinfo -V", "liblnk-utils"));
    std::string output;
    if (!RunCommand("/usr/bin/lnkinfo " + Quoted(path) + " 2>&1", output))
    {
        ADD_FAILURE() << "lnkinfo cannot read " << path << ":\n" << output;
        return fields;
    }
    std::istringstream lines(output);
    std::string line;
    bool bLinkInformation = false;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] != '\t')
        {
            bLinkInformation = line == "Link information:";
            continue;
        }
        const size_t colon = line.find(": ");
        if (!bLinkInformation || colon == std::string::npos)
            continue;
        const size_t first = line.find_first_not_of('\t');
        const size_t last = line.find_last_not_of('\t', colon - 1);
        fields[line.substr(first, last + 1 - first)] = line.substr(colon + 2);
    }
    return fields;
}
