// ContactSheet: one review picture with every image's frames at base and 4x resolution, numbered.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Art.h"

namespace content {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha
};
Picture ContactPicture(const Layer& image);

struct ContactEntry {
    const ImageFile* file = nullptr;
    Picture base, large;
};

bool WriteContactSheet(const std::string& path, const std::map<std::string, ContactEntry>& entries);

}  // namespace content
