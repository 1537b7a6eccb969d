// A desktop notification service for tests: owns org.freedesktop.Notifications on the session bus,
// records every Notify and CloseNotification as a line of OUTFILE, runs COMMAND once it owns the name
// and answers calls until the command has ended. Exit status: the command's.
// Usage: recording_notifier OUTFILE COMMAND [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <systemd/sd-bus.h>

namespace {

std::ofstream* record = nullptr;
uint32_t lastId = 0;

int Notify(sd_bus_message* m, void*, sd_bus_error*) {
    const char *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &body) < 0) return -EINVAL;
    *record << "Notify\t" << app << "\t" << icon << "\t" << title << "\t" << body << std::endl;
    return sd_bus_reply_method_return(m, "u", ++lastId);
}

int Close(sd_bus_message* m, void*, sd_bus_error*) {
    uint32_t id = 0;
    if (sd_bus_message_read(m, "u", &id) < 0) return -EINVAL;
    *record << "CloseNotification\t" << id << std::endl;
    return sd_bus_reply_method_return(m, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", Close, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: recording_notifier OUTFILE COMMAND [ARGS...]\n");
        return 2;
    }
    std::ofstream out(argv[1]);
    record = &out;
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", kVtable,
                                 nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) {
        std::fprintf(stderr, "recording_notifier: cannot serve on the session bus\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {}
        if (waitpid(child, &status, WNOHANG) == child) break;
        sd_bus_wait(bus, 100'000);
    }
    while (sd_bus_process(bus, nullptr) > 0) {}
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
