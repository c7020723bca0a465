// e2edriver: drives a Win32 program the way a user would and reports what it sees.
//
//   e2edriver [SCRIPT [OUTPUT]]
//
// Reads commands (tests/e2e/README.md lists them) from SCRIPT or standard input and writes a
// transcript in UTF-8 to OUTPUT or standard output: each command echoed as "> command",
// followed by the lines it reports. The first command that fails writes "error: ..." and ends
// the script. Exit status 0 when every command succeeded, 1 otherwise.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/e2e/driver/script.h"
#include "tests/e2e/driver/session.h"

namespace {

class Transcript {
 public:
  explicit Transcript(std::FILE* out) : out_(out) {}
  void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);  // a test that hangs still shows how far it got
  }

 private:
  std::FILE* out_;
};

int runScript(std::istream& in, Transcript& transcript) {
  e2e::Session session;
  std::string line;
  bool ok = true;
  while (ok && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    transcript.line("> " + line.substr(first));
    try {
      for (const std::string& reported : session.run(e2e::splitWords(line)))
        transcript.line(reported);
    } catch (const std::exception& failure) {
      transcript.line(std::string("error: ") + failure.what());
      ok = false;
    }
  }
  for (const std::string& reported : session.finish()) {
    transcript.line(reported);
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* out = stdout;
  if (argc > 2) {
    out = std::fopen(argv[2], "wb");
    if (!out) {
      std::fprintf(stderr, "e2edriver: cannot write %s\n", argv[2]);
      return 2;
    }
  }
  Transcript transcript(out);
  if (argc > 1) {
    std::ifstream script(argv[1], std::ios::binary);
    if (!script) {
      std::fprintf(stderr, "e2edriver: cannot read %s\n", argv[1]);
      return 2;
    }
    return runScript(script, transcript);
  }
  return runScript(std::cin, transcript);
}
