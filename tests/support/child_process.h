// A program of the build, started as a child and ended with a signal. Not a QProcess, whose vfork leaves
// ThreadSanitizer blind to the parent's synchronisation.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace strevan::test {

class ChildProcess {
public:
    // It gets this process's environment, where `variables` ("NAME=value") replace those of their names.
    explicit ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments = {},
                          const std::vector<std::string>& variables = {}) {
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        std::vector<std::string> environment = variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view text(*variable);
            const auto replaced = [&](const std::string& own) {
                return own.substr(0, own.find('=') + 1) == text.substr(0, text.find('=') + 1);
            };
            if (std::ranges::none_of(variables, replaced)) environment.emplace_back(text);
        }
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        if (posix_spawn(&id_, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) id_ = 0;
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Returns whether it then ended by itself, with success.
    bool End(int signal) {
        const pid_t id = std::exchange(id_, 0);
        int status = 0;
        return id != 0 && kill(id, signal) == 0 && waitpid(id, &status, 0) == id && WIFEXITED(status) &&
               WEXITSTATUS(status) == EXIT_SUCCESS;
    }

    // Returns whether it was still running.
    bool Kill() {
        const pid_t id = std::exchange(id_, 0);
        int status = 0;
        return id != 0 && kill(id, SIGKILL) == 0 && waitpid(id, &status, 0) == id && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t id_ = 0;
};

}  // namespace strevan::test
