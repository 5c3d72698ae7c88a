// Stands in for a new build of the application in the installer's tests. What it does is
// written in Contents/Resources/behaviour of its bundle: "exit" ends at once with status 1
// ("exit MARKER" after writing "<pid> <own path>" to MARKER),
// "die" ends with status 1 after half a second, "live MARKER" writes "<pid> <own path>" to
// MARKER and stays alive for 30 s.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

int main() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return 2;
    const std::string self(buffer, static_cast<size_t>(n));
    const std::string contents = self.substr(0, self.rfind("/bin/"));
    std::ifstream behaviour(contents + "/Resources/behaviour");
    std::string word, marker;
    behaviour >> word >> marker;
    if (word == "die") usleep(500000);
    if ((word == "live" || word == "exit") && !marker.empty()) {
        {
            std::ofstream out(marker + ".part");
            out << getpid() << ' ' << self << '\n';
        }
        std::rename((marker + ".part").c_str(), marker.c_str());
    }
    if (word != "live") return 1;
    sleep(30);
    return 0;
}
