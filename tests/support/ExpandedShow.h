#pragma once
#include <string>

// A script of about 45 KB whose sub-scripts, run inside each other, expand
// to close to the reader's limit of two million lines: the Script block
// runs `top` ten times a minute apart; each run of `top` runs `mid` 500
// times, switching one of ten layers on and off around each; each run of
// `mid` keys the layers 360 times, one key in four a ramp. 2,260,000 keys
// and 10,000 enabled spans in ten minutes, every one of its own line and
// runs.
inline std::string nearlyTwoMillionLines()
{
    constexpr int tops = 10;
    constexpr int mids = 500;
    constexpr int keys = 360;
    const auto decimal = [](double value) { return std::to_string(value); };
    std::string script = "Header\n  tracks = 2\nEnd\nResources\n  pic = buffer (64 64)\nEnd\nObjects\n";
    for (int layer = 0; layer < 10; ++layer)
        script += "  l" + std::to_string(layer) + " = layer pic\n";
    script += "End\nScript\n";
    for (int top = 0; top < tops; ++top)
        script += "  @" + std::to_string(top * 60) + " run top\n";
    script += "  @600 end\nEnd\nSub:top\n";
    const double midSeconds = 60.0 / mids;
    for (int mid = 0; mid < mids; ++mid) {
        const std::string layer = "l" + std::to_string(mid % 10);
        script += "  @" + decimal(mid * midSeconds) + " run mid\n";
        script += "  @" + decimal(mid * midSeconds) + " enable " + layer + "\n";
        script += "  @" + decimal((mid + 0.5) * midSeconds) + " disable " + layer + "\n";
    }
    script += "End\nSub:mid\n";
    const double keySeconds = midSeconds / keys;
    for (int key = 0; key < keys; ++key) {
        const std::string at = "  @" + decimal(key * keySeconds) + " l" + std::to_string(key % 10);
        if (key % 4 == 3)
            script += at + ".zoom = " + std::to_string(key) + " to " + std::to_string(key + 1) + " in @" +
                      decimal(keySeconds / 2) + "\n";
        else
            script += at + ".alpha = " + decimal((key % 10) / 10.0) + "\n";
    }
    return script + "End\n";
}
