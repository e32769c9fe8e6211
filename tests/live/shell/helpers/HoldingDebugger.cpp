// A debugger that starts a program and holds it as a debugger set to stop on signals does: a
// thread that receives SIGTERM stays stopped instead of taking it, and a killed program stays
// in its exit until the debugger lets it go, which it never does. Every other event is passed
// on. It ends when its program has ended, or when it is killed, which lets the program go.
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const pid_t program = ::fork();
    if (program == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
        ::raise(SIGSTOP);
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(program, &status, 0) != program || !WIFSTOPPED(status)) return 1;
    ::ptrace(PTRACE_SETOPTIONS, program, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACECLONE));
    ::ptrace(PTRACE_CONT, program, nullptr, nullptr);
    for (;;) {
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) return 0;
        if (!WIFSTOPPED(status)) continue;
        const int event = status >> 16;
        const int signal = WSTOPSIG(status);
        if (event == PTRACE_EVENT_EXIT || (event == 0 && signal == SIGTERM)) continue;
        // A new thread starts stopped, and the clone that made it reports it: neither is a
        // signal for the program.
        const bool delivered = event == 0 && signal != SIGSTOP && signal != SIGTRAP;
        ::ptrace(PTRACE_CONT, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(delivered ? signal : 0)));
    }
}
