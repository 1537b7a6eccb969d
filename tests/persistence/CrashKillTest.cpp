#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "PersistenceFixture.h"
#include "persistence/Crypto.h"

using namespace StandardModule;

namespace {

// Texts whose every part depends on the number, so a torn or mixed file cannot pass for one.
std::string RecordText(long n) {
    std::size_t length = 100 + static_cast<std::size_t>(n * 7919 % 20000);
    return "record " + std::to_string(n) + " " + std::string(length, static_cast<char>('a' + n % 26)) + " end " +
           std::to_string(n);
}

long NumberOf(const std::string& text) {
    long n = -1;
    if (std::sscanf(text.c_str(), "record %ld ", &n) != 1) return -1;
    return text == RecordText(n) ? n : -1;
}

int Kills() {
    const char* env = std::getenv("LEXIGRID_CRASH_KILLS");
    return env ? std::max(1, std::atoi(env)) : 30;
}

}  // namespace

class CrashKillTest : public PersistenceTest {};

// A process saving in a loop is killed at random moments; the target must always decipher to one
// complete text that was saved before. LEXIGRID_CRASH_KILLS sets the number of kills (30 by default).
TEST_F(CrashKillTest, TargetAlwaysHoldsOneCompleteEarlierText) {
    const std::string target = Path("gde.save");
    const std::string key = Crypto::GetFileKey(Constants::FileType::Save);
    std::mt19937 random(std::random_device{}());
    long next = 1, lastSeen = 0;
    int midSave = 0;  // kills that left a temporary or partial file different from the target
    const int kills = Kills();
    for (int round = 0; round < kills; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long n = next;; ++n) FileSave::SaveEncrypted(Constants::FileType::Save, RecordText(n), target);
        }
        // Let it reach its first complete write, then kill it somewhere in a later one.
        while (!FileSerializer::FileExists(target)) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string plain;
        ASSERT_NO_THROW(plain = Crypto::Decrypt(key, Read(target))) << "kill " << round;
        long n = NumberOf(plain);
        ASSERT_GE(n, lastSeen) << "kill " << round << ": not a complete earlier text";
        lastSeen = n;
        std::string temp;
        try {
            temp = Read(target + "temp");
        } catch (const std::exception&) {}
        // A kill between the write of the replacement and its rename leaves that uniquely named sibling.
        bool sibling = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().rfind(".gde.save~", 0) == 0) {
                sibling = true;
                std::filesystem::remove(entry.path());
            }
        if (temp != Read(target) || sibling) ++midSave;
        next = n + 1000;  // the next child writes texts never written before
    }
    EXPECT_GT(lastSeen, 0);
    std::printf("%d kills, %d in the middle of a save, last text %ld\n", kills, midSave, lastSeen);
}

// Two processes save the same kind to the same file at once (they share its fixed temporary name) and
// are killed at random moments: the target must always decipher to one complete text of either.
TEST_F(CrashKillTest, TwoWritersOfOneKindNeverTearTheTarget) {
    const std::string target = Path("gde.save");
    const std::string key = Crypto::GetFileKey(Constants::FileType::Save);
    std::mt19937 random(std::random_device{}());
    const int kills = Kills();
    long next = 1, lastSeen = 0;
    for (int round = 0; round < kills; ++round) {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0) {
                // Odd and even numbers: every text written in this test is unique.
                for (long n = next + w;; n += 2)
                    FileSave::SaveEncrypted(Constants::FileType::Save, RecordText(n), target);
            }
        }
        while (!FileSerializer::FileExists(target)) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(writers[0], SIGKILL);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        ::kill(writers[1], SIGKILL);
        for (pid_t w : writers) waitpid(w, nullptr, 0);

        std::string plain;
        ASSERT_NO_THROW(plain = Crypto::Decrypt(key, Read(target))) << "kill " << round << ": undecipherable";
        const long n = NumberOf(plain);
        ASSERT_GE(n, lastSeen) << "kill " << round << ": a torn or mixed text";
        ASSERT_GT(n, 0) << "kill " << round << ": a torn or mixed text";
        lastSeen = n;
        next = std::max(next, n) + 1000;
    }
    std::printf("%d kills of two concurrent writers, no torn target\n", kills);
}
