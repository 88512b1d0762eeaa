// Helper of the kill test: opens the store in the directory it is given and, until it is
// killed, writes the next round number into keys of every type and an outbox event, commits
// that frame, then reports the round on stdout.
#include "platform/settings/settings.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    pp::Settings settings(argv[1], [](const std::string& line) {
        std::fprintf(stderr, "child: %s\n", line.c_str());
    });
    const pid_t parent = getppid();
    // Stops on its own if the test is gone, so that a failed run leaves no process behind.
    for (int round = settings.getInt("round") + 1; getppid() == parent; ++round) {
        const std::string text = std::to_string(round);
        settings.setInt("round", round);
        settings.setFloat("roundFloat", static_cast<float>(round));
        settings.setString("roundText", text);
        settings.setInt("roundCopy", round);
        settings.appendEvent(round, "round", "{\"round\":" + text + "}");
        settings.commitFrame();
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
    return 0;
}
