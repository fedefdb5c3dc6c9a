/*
 * Test fixture: bytes are written as a file in a temporary directory and loaded through a
 * RecordingLoader, whose kept messages the tests compare.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader3ds/Loader3ds.h"
#include "support/TempDir.h"

// A loader that keeps the messages its report hook receives.
class RecordingLoader : public Loader3ds {
public:
    std::vector<std::string> messages;

protected:
    // Appends each report in order so tests can count and compare them.
    void reportError(const char* text) override { messages.emplace_back(text); }
};

class LoaderTest : public ::testing::Test {
protected:
    // Each Load writes the default name model.3ds and passes that path to loadFile.
    std::string WriteFile(const std::string& bytes, const std::string& name = "model.3ds")
    {
        dir.write(name, bytes);
        return dir.path() + "/" + name;
    }
    bool Load(const std::string& bytes) { return loader.loadFile(WriteFile(bytes).c_str()); }
    bool HasMessage(const std::string& text) const
    {
        for (const std::string& message : loader.messages) {
            if (message == text)
                return true;
        }
        return false;
    }

    TempDir dir;
    RecordingLoader loader;
};
