/*
 * Runs the program under a qemu-i386 counter plugin and reads back what it counted. InsnMain
 * chooses the mode from the arguments. Under the counter, it removes --insn and lets the caller
 * count. Otherwise it makes a temporary directory, uses InsnCounterWorks to confirm that a probe
 * run reports exactly the probe loop's count, and then runs itself again through system() under
 * InsnCounterCommand, returning the child's exit status. InsnRead asks for a report with a marker
 * instruction and then parses the report's header, total and block lines. VLX_INSN_REPORT carries
 * the report path to the program, and the plugin's out= option carries the same path to the
 * plugin.
 */
#include "bench/bench_insn.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

// The processor the emulator shows the program: the one CI machines run
// every 32-bit program as (tools/setup.sh), with MMX and SSE2 and no 3DNow!,
// so that the library and the driver take the same paths and the counts
// agree on every machine.
constexpr const char *kCpu = "Nehalem,-syscall,-lm";
// Names the report file for InsnRead; the plugin is told the same file.
constexpr const char *kReportVariable = "VLX_INSN_REPORT";
// These are build-time paths. They are empty when the tool was not found, and InsnCounterMissing
// reports that.
constexpr const char *kQemu = VLX_QEMU_I386_PATH;
constexpr const char *kPlugin = VLX_INSN_PLUGIN_PATH;

constexpr int kProbeLoops = 1000;
// With 1000 loops this is one mov, then 1000 dec and 1000 jnz instructions, 2001 in all.
constexpr uint64_t kProbeCount = 1 + 2 * kProbeLoops;  // the move, then dec and jnz

// A word for the shell, quoted.
std::string Quoted(const std::string &s) {
  std::string out = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens the quoting. For
  // example, a'b becomes 'a'\''b'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// An option value for the emulator, whose options separate at commas.
std::string OptionValue(const std::string &s) {
  std::string out;
  // Commas are doubled so the emulator keeps them inside the value. For example, /x,y becomes
  // /x,,y.
  for (char c : s) out += c == ',' ? std::string(",,") : std::string(1, c);
  return out;
}

}  // namespace

bool InsnCounted() {
  const char *report = getenv(kReportVariable);
  // A variable that is set but empty counts as not running under the counter.
  return report && *report;
}

bool InsnRead(InsnCounts *total, std::vector<InsnBlock> *blocks) {
  *total = InsnCounts();
  if (blocks) blocks->clear();
  if (!InsnCounted()) return false;
  const char *report = getenv(kReportVariable);
  // A report left from before must not pass for this one.
  unlink(report);
  __asm__ __volatile__(VLX_INSN_MARK_ASM(VLX_INSN_MARK_REPORT) ::: "memory");
  FILE *f = fopen(report, "r");
  if (!f) return false;
  char line[256];
  const size_t header = strlen(VLX_INSN_REPORT_HEADER);
  // The first line must be exactly the header, followed only by a newline or nothing. Otherwise no
  // further lines are read.
  bool ok = fgets(line, sizeof line, f) && strncmp(line, VLX_INSN_REPORT_HEADER, header) == 0 &&
            (line[header] == '\n' || line[header] == '\0');
  bool counted = false;
  // Any line that is neither a total nor a block line spoils the whole read. A report without a
  // total line also returns false, even if its blocks were gathered.
  while (ok && fgets(line, sizeof line, f)) {
    unsigned long long address, all, x87, mmx, sse;
    if (sscanf(line, "total %llu %llu %llu %llu", &all, &x87, &mmx, &sse) == 4) {
      *total = InsnCounts{all, x87, mmx, sse};
      counted = true;
    } else if (sscanf(line, "block %llx %llu %llu %llu %llu", &address, &all, &x87, &mmx,
                      &sse) == 5) {
      // Block addresses are cut to 32 bits.
      if (blocks) blocks->push_back({uint32_t(address), InsnCounts{all, x87, mmx, sse}});
    } else {
      ok = false;
    }
  }
  fclose(f);
  unlink(report);
  return ok && counted;
}

std::string InsnCounterMissing() {
  if (!*kQemu) return "qemu-i386 was not found when the project was built";
  if (!*kPlugin) return "the counter's plugin was not built (no host C compiler)";
  if (access(kQemu, X_OK) != 0) return std::string(kQemu) + " is gone";
  if (access(kPlugin, R_OK) != 0) return std::string(kPlugin) + " is gone";
  return std::string();
}

std::string InsnCounterCommand(const std::string &directory, bool blocks) {
  const std::string report = directory + "/report";
  // The result has the shape VLX_INSN_REPORT='dir/report' 'qemu' -cpu … -plugin
  // 'plugin,out=dir/report[,blocks=on]'. The variable and out= name the same file.
  return std::string(kReportVariable) + "=" + Quoted(report) + " " + Quoted(kQemu) + " -cpu " +
         kCpu + " -plugin " +
         Quoted(OptionValue(kPlugin) + ",out=" + OptionValue(report) +
                (blocks ? ",blocks=on" : ""));
}

bool InsnCounterWorks(const char *program, const std::string &directory, std::string *why) {
  const std::string missing = InsnCounterMissing();
  if (!missing.empty()) {
    *why = missing;
    return false;
  }
  const std::string command =
      InsnCounterCommand(directory, false) + " " + Quoted(program) + " --insn-probe 2>&1";
  FILE *f = popen(command.c_str(), "r");
  if (!f) {
    *why = "the emulator could not be started";
    return false;
  }
  std::string output;
  char line[512];
  unsigned long long counted = 0;
  bool found = false;
  while (fgets(line, sizeof line, f)) {
    // Every line other than the probe's count is kept, and only its first line is shown when the
    // run fails.
    if (sscanf(line, "insn-probe %llu", &counted) == 1) found = true;
    else output += line;
  }
  const int status = pclose(f);
  if (status != 0 || !found) {
    *why = "the emulator did not run the counter" +
           (output.empty() ? std::string() : ": " + output.substr(0, output.find('\n')));
    return false;
  }
  if (counted != kProbeCount) {
    *why = "it counted " + std::to_string(counted) + " instructions of a loop of " +
           std::to_string(kProbeCount);
    return false;
  }
  return true;
}

int InsnProbe() {
  // Only the mov and the loop lie between the start and stop markers, so the report should hold
  // exactly kProbeCount.
  __asm__ __volatile__(VLX_INSN_MARK_ASM(VLX_INSN_MARK_START)
                       "mov %0, %%ecx\n"
                       "1: dec %%ecx\n"
                       "jnz 1b\n"
                       VLX_INSN_MARK_ASM(VLX_INSN_MARK_STOP)
                       :
                       : "i"(kProbeLoops)
                       : "ecx", "cc", "memory");
  InsnCounts counts;
  if (!InsnRead(&counts, nullptr)) {
    puts("insn-probe: not counted");
    return 1;
  }
  printf("insn-probe %llu\n", static_cast<unsigned long long>(counts.all));
  return 0;
}

int InsnMain(int *argc, char **argv, bool *counting) {
  *counting = false;
  int at = 0;
  for (int i = 1; i < *argc; i++) {
    // --insn-probe anywhere in the arguments wins over --insn.
    if (strcmp(argv[i], "--insn-probe") == 0) return InsnProbe();
    if (strcmp(argv[i], "--insn") == 0) at = i;
  }
  if (!at) return -1;
  if (InsnCounted()) {
    // The shift also moves argv[argc], the terminating null, down one place, so the array stays
    // null-terminated.
    for (int i = at; i < *argc; i++) argv[i] = argv[i + 1];
    --*argc;
    *counting = true;
    return -1;
  }
  char self[4096];
  // readlink does not add a terminator, so one byte is kept free for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = '\0';
  char directory[] = "/tmp/vlx-insn-XXXXXX";
  const bool made = mkdtemp(directory) != nullptr;
  std::string why;
  if (!made) why = std::string("no temporary directory: ") + strerror(errno);
  if (!made || !InsnCounterWorks(self, directory, &why)) {
    fprintf(stderr, "%s: the instruction counter cannot run here (%s)\n", argv[0], why.c_str());
    if (made) rmdir(directory);
    return 1;
  }
  std::string command = InsnCounterCommand(directory, false) + " " + Quoted(self);
  for (int i = 1; i < *argc; i++) command += " " + Quoted(argv[i]);
  // Flushing here puts lines already printed before the child's output.
  fflush(stdout);
  const int status = system(command.c_str());
  unlink((std::string(directory) + "/report").c_str());
  rmdir(directory);
  // A child stopped by a signal reports 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace bench
