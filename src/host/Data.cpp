// bb_data_FixDataPath: asset names become data-directory paths unless they already say where they are.
#include "host/Data.h"

String bb_data_FixDataPath(const String& path) {
    int i = path.Find(":/");
    if (i != -1 && path.Find("/") == i + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("tarvek://data/") + path;
}
