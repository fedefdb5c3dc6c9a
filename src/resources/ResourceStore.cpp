// Placeholder until the resource store lands.
#include "resources/ResourceStore.h"

#include <iostream>

int nextPowerOfTwo(int n)
{
    int result = 1;
    while (result < n)
        result *= 2;
    return result;
}

bool ResourceStore::addImage(const std::string&, const std::string&, int, int) { return false; }
bool ResourceStore::addBuffer(const std::string&, int, int, int, int, int) { return true; }
bool ResourceStore::addReference(const std::string&, const std::string&) { return true; }

TextureRecord ResourceStore::findResource(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return records[i];
    std::cerr << "Image '" << name << "' not declared in Resources block" << std::endl;
    return TextureRecord{};
}
