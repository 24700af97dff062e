#include "world/safe_file.h"

SaveResult replaceFiles(const std::vector<FileContents>&) { return {false, "not written yet"}; }
