/* The instruction counter: a QEMU TCG plugin that counts the guest
 * instructions executed between the markers of insn_markers.h, in total and
 * by class (x87, MMX, SSE; insn_classes.c), and on request by block.
 *
 *   qemu-i386 -plugin libvlxinsn.so,out=FILE[,blocks=on] program ...
 *
 * Every translated block gets a 64-bit counter that the emulator bumps
 * inline each time the block starts, so counting costs about one add a
 * block. A start marker clears the counters; a stop marker folds counter
 * times the block's instructions into the totals. Markers sit inside blocks:
 * each one's callback knows how many instructions of its block come before
 * and after it, and corrects the block's count by those, so the counts are
 * exact. The report marker writes FILE (see insn_markers.h); at exit, counts
 * not yet reported are written there too.
 *
 * A repeated string instruction counts once per repetition, as the emulator
 * runs it (and as valgrind counts it). A block left half-way by a fault
 * counts whole, and threads running one block at the same moment may lose
 * an add: the measured programs neither fault nor share blocks between
 * threads while counted. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "insn_classes.h"
#include "insn_markers.h"
#include "qemu_plugin_api.h"

VLX_PLUGIN_EXPORT int qemu_plugin_version = VLX_PLUGIN_API_VERSION;

typedef struct {
  int64_t n[kInsnClasses]; /* n[kInsnOther] holds the total */
} Counts;

typedef struct {
  uint64_t runs;  /* bumped by the emulator; since the last start marker */
  uint64_t address;
  Counts size;    /* the block's instructions by class */
  Counts partial; /* corrections from markers inside the block */
  Counts counted; /* since the last report */
} Block;

typedef struct {
  Block *block;
  int kind;
  Counts before, after; /* the block's instructions before and after it */
} Marker;

static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
static Block **gBlocks;
static size_t gBlockCount, gBlockRoom;
static int gCounting;
static Counts gTotal; /* since the last report */
static int gUnreported;
static char *gOut;
static int gWithBlocks;

static void Add(Counts *to, const Counts *from, int64_t times) {
  for (int c = 0; c < kInsnClasses; c++) to->n[c] += from->n[c] * times;
}

static void Count(Counts *to, enum InsnClass kind) {
  to->n[kInsnOther]++;
  if (kind != kInsnOther) to->n[kind]++;
}

static int MarkerKind(const uint8_t *b, size_t size) {
  if (size != VLX_INSN_MARK_LENGTH || b[0] != 0x0F || b[1] != 0x1F || b[2] != 0x80 ||
      b[4] != 0x58 || b[5] != 0x4C || b[6] != 0x56)
    return 0;
  return b[3] >= VLX_INSN_MARK_START && b[3] <= VLX_INSN_MARK_REPORT ? b[3] : 0;
}

static void Start(Marker *m) {
  if (gCounting) return;
  for (size_t i = 0; i < gBlockCount; i++) {
    gBlocks[i]->runs = 0;
    memset(&gBlocks[i]->partial, 0, sizeof(Counts));
  }
  /* The emulator bumped this block as it started: count only what follows
   * the marker in this run. */
  Add(&m->block->partial, &m->after, 1);
  gCounting = 1;
}

/* Adds what every block ran since the start to the totals. */
static void Fold(void) {
  for (size_t i = 0; i < gBlockCount; i++) {
    Block *b = gBlocks[i];
    Counts c = b->partial;
    Add(&c, &b->size, (int64_t)b->runs);
    Add(&b->counted, &c, 1);
    Add(&gTotal, &c, 1);
    b->runs = 0;
    memset(&b->partial, 0, sizeof(Counts));
  }
  gUnreported = 1;
}

static void Stop(Marker *m) {
  if (!gCounting) return;
  /* This run of the block was counted whole: take back the marker and what
   * follows it. */
  Counts tail = m->block->size;
  Add(&tail, &m->before, -1);
  Add(&m->block->partial, &tail, -1);
  Fold();
  gCounting = 0;
}

static void PrintCounts(FILE *f, const Counts *c) {
  fprintf(f, " %lld %lld %lld %lld\n", (long long)c->n[kInsnOther], (long long)c->n[kInsnX87],
          (long long)c->n[kInsnMmx], (long long)c->n[kInsnSse]);
}

static void Report(void) {
  FILE *f = gOut ? fopen(gOut, "w") : NULL;
  if (!f) {
    qemu_plugin_outs("libvlxinsn: the report file could not be written\n");
  } else {
    fprintf(f, "%s\ntotal", VLX_INSN_REPORT_HEADER);
    PrintCounts(f, &gTotal);
    for (size_t i = 0; gWithBlocks && i < gBlockCount; i++) {
      const Block *b = gBlocks[i];
      if (b->counted.n[kInsnOther] == 0) continue;
      fprintf(f, "block %llx", (unsigned long long)b->address);
      PrintCounts(f, &b->counted);
    }
    if (fclose(f) != 0) qemu_plugin_outs("libvlxinsn: the report file could not be written\n");
  }
  memset(&gTotal, 0, sizeof gTotal);
  for (size_t i = 0; i < gBlockCount; i++) memset(&gBlocks[i]->counted, 0, sizeof(Counts));
  gUnreported = 0;
}

static void OnMarker(unsigned int vcpu, void *data) {
  Marker *m = data;
  pthread_mutex_lock(&gLock);
  if (m->kind == VLX_INSN_MARK_STOP) {
    Stop(m);
  } else {
    /* A marker that leaves counting on is not counted either. */
    if (gCounting) m->block->partial.n[kInsnOther]--;
    if (m->kind == VLX_INSN_MARK_START) Start(m);
    else Report();
  }
  pthread_mutex_unlock(&gLock);
}

static int Append(Block *b) {
  if (gBlockCount == gBlockRoom) {
    const size_t room = gBlockRoom ? 2 * gBlockRoom : 4096;
    Block **grown = realloc(gBlocks, room * sizeof *grown);
    if (!grown) return 0;
    gBlocks = grown, gBlockRoom = room;
  }
  gBlocks[gBlockCount++] = b;
  return 1;
}

static void OnTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
  Block *b = calloc(1, sizeof *b);
  if (!b) {
    qemu_plugin_outs("libvlxinsn: out of memory; a block goes uncounted\n");
    return;
  }
  b->address = qemu_plugin_tb_vaddr(tb);
  const size_t n = qemu_plugin_tb_n_insns(tb);
  Marker *markers = NULL; /* this block's, linked through `block` until done */
  for (size_t i = 0; i < n; i++) {
    struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
    const uint8_t *bytes = qemu_plugin_insn_data(insn);
    const size_t size = qemu_plugin_insn_size(insn);
    const int kind = MarkerKind(bytes, size);
    if (kind) {
      Marker *m = calloc(1, sizeof *m);
      if (!m) {
        qemu_plugin_outs("libvlxinsn: out of memory; a marker is lost\n");
      } else {
        m->kind = kind, m->before = b->size;
        m->block = (Block *)markers, markers = m;
        qemu_plugin_register_vcpu_insn_exec_cb(insn, OnMarker, QEMU_PLUGIN_CB_NO_REGS, m);
      }
    }
    Count(&b->size, insn_class(bytes, size));
  }
  /* What follows a marker: the block less what comes before it and itself,
   * a single instruction of no class. */
  while (markers) {
    Marker *m = markers;
    markers = (Marker *)m->block;
    m->block = b;
    m->after = b->size;
    Add(&m->after, &m->before, -1);
    m->after.n[kInsnOther]--;
  }
  pthread_mutex_lock(&gLock);
  const int kept = Append(b);
  pthread_mutex_unlock(&gLock);
  if (!kept) {
    qemu_plugin_outs("libvlxinsn: out of memory; a block goes uncounted\n");
    return;
  }
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &b->runs, 1);
}

static void OnExit(qemu_plugin_id_t id, void *data) {
  pthread_mutex_lock(&gLock);
  if (gCounting) Fold(); /* counted up to the exit */
  if (gUnreported) Report();
  pthread_mutex_unlock(&gLock);
}

VLX_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc,
                                          char **argv) {
  if (info->system_emulation || (strcmp(info->target_name, "i386") != 0 &&
                                 strcmp(info->target_name, "x86_64") != 0)) {
    qemu_plugin_outs("libvlxinsn: counts x86 programs under user-mode emulation only\n");
    return -1;
  }
  for (int i = 0; i < argc; i++) {
    if (strncmp(argv[i], "out=", 4) == 0) {
      free(gOut);
      gOut = strdup(argv[i] + 4);
    } else if (strcmp(argv[i], "blocks=on") == 0) {
      gWithBlocks = 1;
    } else if (strcmp(argv[i], "blocks=off") == 0) {
      gWithBlocks = 0;
    } else {
      qemu_plugin_outs("libvlxinsn: options are out=FILE and blocks=on|off\n");
      return -1;
    }
  }
  if (!gOut) {
    qemu_plugin_outs("libvlxinsn: out=FILE names the report file\n");
    return -1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
  qemu_plugin_register_atexit_cb(id, OnExit, NULL);
  return 0;
}
