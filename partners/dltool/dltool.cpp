// Stand-in for the colour-profile download tool of the driver family. It does nothing but record
// how it was started, so that tests can check what the driver handed it: next to its own file it
// writes "<its file name>.started" with one line per item:
//   argv0=<the program name it was started under>
//   argc=<number of arguments after it>
//   arg=<each argument, in order>
//   cwd=<the host folder it was started in>
// A second start appends a second record (each record starts with its argv0 line).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  self[n] = 0;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  const std::string record = std::string(self) + ".started";
  FILE* f = std::fopen(record.c_str(), "a");
  if (!f) return 3;
  std::fprintf(f, "argv0=%s\nargc=%d\n", argc > 0 ? argv[0] : "", argc > 0 ? argc - 1 : 0);
  for (int i = 1; i < argc; ++i) std::fprintf(f, "arg=%s\n", argv[i]);
  std::fprintf(f, "cwd=%s\n", cwd);
  std::fclose(f);
  return 0;
}
