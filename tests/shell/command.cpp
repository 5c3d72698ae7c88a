/*
 * Starts a program with posix_spawnp, collects what it writes through two pipes and waits for it
 * to end. The parent reads both pipes together until each is finished and only then reaps the
 * child, so a child that writes more than a pipe holds is not left blocked. If a pipe or the spawn
 * fails, the status stays at -1.
 */
#include "shell/command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillbox::test {

CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         bool separateErrors) {
    CommandResult result;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The copies made by dup2 do not carry close-on-exec, so the program keeps descriptors 1 and 2
    // while the original pipe ends close at exec. Unless errors are separate, both copies share
    // one pipe, which keeps the order of the writes.
    posix_spawn_file_actions_adddup2(&actions, separateErrors ? err[1] : out[1], 2);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.empty() ? environ : envp.data());
    // The parent's write ends have to be closed before the loop: while it holds one, that pipe
    // never reaches end of file and the reading would not finish. An error pipe the child does not
    // use ends at once.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (rc == 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* into[2] = {&result.output, &result.errors};
        int open = 2;
        while (open > 0 && ::poll(fds, 2, -1) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char chunk[4096];
                const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
                if (n > 0) {
                    into[i]->append(chunk, static_cast<std::size_t>(n));
                } else {
                    // poll ignores negative descriptors, so a finished pipe no longer wakes the
                    // loop. The real number stays in `out` or `err` for the final close.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A program that exits with 3 gives 3; one ended by signal 9 gives 137.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

}  // namespace quillbox::test
