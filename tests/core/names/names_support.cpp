/*
 * Implements the shared test support: one global heap behind the context's allocation imports,
 * contexts made current on the calling thread, display-list items that log their release, and a
 * checker for the name tree. The heap numbers every allocation call under one mutex, refuses the
 * calls chosen by FailAt, and puts each block's size in a header in front of it so Realloc can
 * copy. Freed items are logged by id, both in order and as a count per id, so a test can spot a
 * double free. TreeIsSound first walks the tree recursively to collect the leaves in order, then
 * checks the leaf walks and lookups against that list. HeapCheckedTest clears the heap counts and
 * the freed log before each test and expects every block returned at the end.
 */
#include "tests/core/names/names_support.h"

#include <stdlib.h>
#include <string.h>

#include <map>

#include "core/current.h"
#include "core/s_arena.h"
#include "core/s_names_tree.h"

namespace names_test {

// A global, because the import lambdas in TestImports capture nothing (so they convert to plain
// function pointers) and can only reach the heap this way.
TestHeap heap;

namespace {
size_t &SizeOf(void *block) {
  // Reads the size that Malloc stored kBlockHeader bytes before the block, so it holds only for
  // blocks from TestHeap::Malloc.
  return *reinterpret_cast<size_t *>(static_cast<char *>(block) - kBlockHeader);
}
}  // namespace

void TestHeap::Reset() {
  std::lock_guard<std::mutex> hold(mu_);
  // live_ is left as it is, so a block still held from before the Reset keeps counting in Live.
  calls_ = failAt_ = failures_ = 0;
  onward_ = false;
  sizes_.clear();
}

void TestHeap::FailAt(long n, bool onward) {
  std::lock_guard<std::mutex> hold(mu_);
  // Stores an absolute call number. With calls_ at 5 and n at 2, failAt_ becomes 7, so the second
  // call from now is refused.
  failAt_ = n == 0 ? 0 : calls_ + n;
  onward_ = onward;
}

long TestHeap::Calls() {
  std::lock_guard<std::mutex> hold(mu_);
  return calls_;
}
long TestHeap::Failures() {
  std::lock_guard<std::mutex> hold(mu_);
  return failures_;
}
long TestHeap::Live() {
  std::lock_guard<std::mutex> hold(mu_);
  return live_;
}
std::vector<size_t> TestHeap::Sizes() {
  std::lock_guard<std::mutex> hold(mu_);
  return sizes_;
}

bool TestHeap::Refuse() {
  ++calls_;
  // Every call is counted, refused or not. With failAt_ at 7, only call 7 fails; with onward_ set,
  // calls 7, 8, 9 and so on all fail.
  bool refuse = failAt_ != 0 && (onward_ ? calls_ >= failAt_ : calls_ == failAt_);
  if (refuse) ++failures_;
  return refuse;
}

void *TestHeap::Malloc(size_t size) {
  std::lock_guard<std::mutex> hold(mu_);
  // A zero size returns null before Refuse runs, so it uses no call number. An oversized request
  // runs Refuse first, so it does use one.
  if (size == 0 || Refuse() || size > SIZE_MAX - kBlockHeader) return nullptr;
  // calloc zero-fills the header and the block, so a Realloc that grows a block leaves its tail
  // zeroed.
  char *base = static_cast<char *>(calloc(1, size + kBlockHeader));
  if (base == nullptr) return nullptr;
  ++live_;
  sizes_.push_back(size);
  *reinterpret_cast<size_t *>(base) = size;
  return base + kBlockHeader;
}

void *TestHeap::Realloc(void *block, size_t size) {
  // Takes no lock itself: Malloc and Free each lock mu_, a plain std::mutex that one thread cannot
  // lock twice. Going through Malloc means a Realloc uses a call number and can be refused, and a
  // null block makes it act as Malloc.
  void *fresh = Malloc(size);
  if (fresh == nullptr) return nullptr;  // the old block stays
  if (block) {
    size_t old = SizeOf(block);
    // Copies the smaller of the two sizes: shrinking 16 bytes to 8 copies 8, and growing 8 to 16
    // copies 8 and leaves the rest zero.
    memcpy(fresh, block, old < size ? old : size);
    Free(block);
  }
  return fresh;
}

void TestHeap::Free(void *block) {
  if (block == nullptr) return;
  std::lock_guard<std::mutex> hold(mu_);
  // A free uses no call number and cannot be refused.
  --live_;
  free(static_cast<char *>(block) - kBlockHeader);
}

GlImports TestImports() {
  GlImports imports = {};
  imports.malloc = [](GlContext *, size_t size) { return heap.Malloc(size); };
  imports.calloc = [](GlContext *, size_t count, size_t size) {
    // Rejects a product that would overflow before any call is counted. For example, count 2 with
    // size SIZE_MAX/2 + 1 gives null. A count of 0 reaches Malloc(0), which also gives null.
    return count != 0 && size > SIZE_MAX / count ? nullptr : heap.Malloc(count * size);
  };
  imports.realloc = [](GlContext *, void *block, size_t size) { return heap.Realloc(block, size); };
  imports.free = [](GlContext *, void *block) { heap.Free(block); };
  return imports;
}

TestContext::TestContext() {
  // Allocated with plain calloc rather than the test heap, so the context itself never shows up in
  // Live.
  gc = static_cast<GlContext *>(calloc(1, sizeof(GlContext)));
  gc->imports = TestImports();
  gc->procs.newArena = __glNewArena;
  gc->procs.deleteArena = __glDeleteArena;
  gc->procs.arenaAlloc = __glArenaAlloc;
  gc->procs.arenaFreeAll = __glArenaFreeAll;
  // Saves the thread's current context so the destructor can put it back. Nested TestContexts must
  // therefore be destroyed in reverse order of creation.
  previous_ = __glGetTLSCXValue();
  __glSetTLSCXValue(gc);
}

TestContext::~TestContext() {
  __glSetTLSCXValue(previous_);
  free(gc);
}

GLenum TestContext::TakeError() {
  GLenum e = gc->error;
  gc->error = GL_NO_ERROR;
  return e;
}

void HeapCheckedTest::SetUp() {
  // ctx is constructed before SetUp and allocates nothing from the test heap, so resetting here
  // misses none of the test's blocks.
  heap.Reset();
  ClearFreed();
}

void HeapCheckedTest::TearDown() {
  // Disarms any failure the test armed before the leak check runs.
  heap.FailAt(0);
  EXPECT_EQ(heap.Live(), 0) << "blocks left at the end of the test";
  EXPECT_EQ(emptyDlist.refcount, 1);
}

namespace {

std::mutex freedMu;
std::vector<int> freed;
// freed keeps the release order; freeCounts lets FreeCount show an item that was freed more than
// once.
std::map<int, int> freeCounts;

void TestFree(GlContext *, GlDlist *list) {
  // The cast holds only because list is TestList's first member.
  TestList *item = reinterpret_cast<TestList *>(list);
  {
    std::lock_guard<std::mutex> hold(freedMu);
    freed.push_back(item->id);
    ++freeCounts[item->id];
  }
  // The item is deleted after the lock is released.
  delete item;
}

void TestExecute(GlContext *, GlDlist *) {}

}  // namespace

TestList *NewTestList(int id) {
  TestList *item = new TestList{};
  // Left at 0 so that binding the item sets its count.
  item->list.refcount = 0;  // binding sets it
  item->list.free = TestFree;
  item->list.execute = TestExecute;
  item->id = id;
  return item;
}

std::vector<int> FreedIds() {
  std::lock_guard<std::mutex> hold(freedMu);
  return freed;
}

size_t FreedTotal() {
  std::lock_guard<std::mutex> hold(freedMu);
  return freed.size();
}

int FreeCount(int id) {
  std::lock_guard<std::mutex> hold(freedMu);
  auto f = freeCounts.find(id);
  return f == freeCounts.end() ? 0 : f->second;
}

void ClearFreed() {
  std::lock_guard<std::mutex> hold(freedMu);
  freed.clear();
  freeCounts.clear();
}

std::vector<LeafShape> Shape(const GlNamesArray *array) {
  std::vector<LeafShape> shape;
  for (GlNamesLeaf *leaf = names::firstLeaf(array); leaf; leaf = names::nextLeaf(leaf))
    shape.push_back({leaf->start, leaf->end, leaf->dataList != nullptr});
  return shape;
}

std::string ShapeText(const std::vector<LeafShape> &shape) {
  std::string text;
  for (const LeafShape &l : shape)
    text += "[" + std::to_string(l.start) + ", " + std::to_string(l.end) + (l.data ? "] D " : "] R ");
  return text.empty() ? "(empty)" : text;
}

namespace {

// leaves refers to the caller's vector. error holds the first failure, after which CheckNode
// returns at once.
struct Walk {
  const GlNamesArray *array;
  std::vector<const GlNamesLeaf *> &leaves;
  std::string error;
};

// The largest name under `node`, or 0 after noting an error.
GLuint CheckNode(Walk &w, const void *node, int height, const GlNamesBranch *parent) {
  if (!w.error.empty()) return 0;
  // Reads the node's first field as its parent link, for leaves and branches alike; the root must
  // carry a null link.
  if (*static_cast<GlNamesBranch *const *>(node) != parent) {
    w.error = "wrong parent link at height " + std::to_string(height);
    return 0;
  }
  // Height reaches 0 only after depth steps down, so a leaf reached any other way shows up as a
  // broken branch or parent link.
  if (height == 0) {
    const GlNamesLeaf *leaf = static_cast<const GlNamesLeaf *>(node);
    if (leaf->start > leaf->end) w.error = "leaf with start > end";
    if (leaf->dataInfo != w.array->dataInfo) w.error = "leaf of another type";
    // end - start counts the names after the first, so a data run of exactly GL_NAMES_MAX_DATA_RUN
    // names passes and one more name fails.
    if (leaf->dataList && leaf->end - leaf->start >= GL_NAMES_MAX_DATA_RUN)
      w.error = "data run longer than the limit";
    w.leaves.push_back(leaf);
    return leaf->end;
  }
  const GlNamesBranch *b = static_cast<const GlNamesBranch *>(node);
  // A branch needs children 0 and 1; child 2 is optional, giving a fan-out of two or three.
  if (!b->children[0] || !b->children[1]) {
    w.error = "branch with fewer than two children";
    return 0;
  }
  GLuint low = CheckNode(w, b->children[0], height - 1, b);
  GLuint medium = CheckNode(w, b->children[1], height - 1, b);
  GLuint max = medium;
  if (b->children[2]) max = CheckNode(w, b->children[2], height - 1, b);
  if (!w.error.empty()) return 0;
  // low and medium must be the largest names under children 0 and 1. The largest under the last
  // child goes back up to the parent.
  if (b->low != low || b->medium != medium) w.error = "stored largest names are stale";
  return max;
}

}  // namespace

::testing::AssertionResult TreeIsSound(const GlNamesArray *array) {
  // The leaf list is kept from call to call (per thread): the checks run
  // after every step of long sequences.
  static thread_local std::vector<const GlNamesLeaf *> leaves;
  leaves.clear();
  Walk w{array, leaves, {}};
  // Spare pool counts must fit their arrays, and every counted slot must hold a node.
  if (array->nbranches > GL_NAMES_MAX_SPARE_BRANCHES || array->nleaves > GL_NAMES_SPARE_LEAVES)
    return ::testing::AssertionFailure() << "pool counts out of range";
  for (uint32_t i = 0; i < array->nbranches; ++i)
    if (!array->spareBranches[i]) return ::testing::AssertionFailure() << "empty spare branch";
  for (uint32_t i = 0; i < array->nleaves; ++i)
    if (!array->spareLeaves[i]) return ::testing::AssertionFailure() << "empty spare leaf";
  if (array->root == nullptr) {
    if (array->depth != 0) return ::testing::AssertionFailure() << "empty tree with depth";
    if (names::firstLeaf(array)) return ::testing::AssertionFailure() << "empty tree has a leaf";
    return ::testing::AssertionSuccess();
  }
  CheckNode(w, array->root, array->depth, nullptr);
  if (!w.error.empty()) return ::testing::AssertionFailure() << w.error;
  // Needs the in-order list from CheckNode. For example, a reserved 1..4 followed by a reserved
  // 5..9 fails, while the same runs pass if either one holds data.
  for (size_t i = 1; i < w.leaves.size(); ++i) {
    const GlNamesLeaf *a = w.leaves[i - 1], *b = w.leaves[i];
    if (a->end >= b->start) return ::testing::AssertionFailure() << "runs overlap or out of order";
    // Reserved runs always merge with reserved neighbours.
    if (a->end + 1 == b->start && !a->dataList && !b->dataList)
      return ::testing::AssertionFailure() << "adjacent reserved runs " << a->start << ".."
                                           << a->end << " and " << b->start << ".." << b->end;
  }
  // The leaf walk, both ways, and lookups agree with the in-order leaves.
  size_t i = 0;
  for (GlNamesLeaf *leaf = names::firstLeaf(array); leaf; leaf = names::nextLeaf(leaf), ++i)
    if (i >= w.leaves.size() || w.leaves[i] != leaf)
      return ::testing::AssertionFailure() << "nextLeaf walk differs at " << i;
  if (i != w.leaves.size()) return ::testing::AssertionFailure() << "nextLeaf walk ends early";
  // Runs j from the last index down to 1. The list is never empty here, because a non-null root
  // yields at least one leaf.
  for (size_t j = w.leaves.size(); j-- > 1;)
    if (names::prevLeaf(w.leaves[j]) != w.leaves[j - 1])
      return ::testing::AssertionFailure() << "prevLeaf walk differs at " << j;
  if (names::prevLeaf(w.leaves[0])) return ::testing::AssertionFailure() << "leaf before the first";
  for (size_t j = 0; j < w.leaves.size(); ++j) {
    const GlNamesLeaf *leaf = w.leaves[j];
    if (names::findLeaf(array, leaf->start, true) != leaf ||
        names::findLeaf(array, leaf->end, true) != leaf)
      return ::testing::AssertionFailure() << "lookup misses run " << leaf->start;
    // The check expects an inexact lookup of start - 1 to give the run just below only if it ends
    // exactly there, and the run itself otherwise. With runs 1..4 and 8..9, a lookup of 7 must
    // give 8..9; with runs 1..4 and 5..9, a lookup of 4 must give 1..4.
    if (leaf->start > 0 && names::findLeaf(array, leaf->start - 1, false) !=
                               (j > 0 && w.leaves[j - 1]->end == leaf->start - 1 ? w.leaves[j - 1]
                                                                                  : leaf))
      return ::testing::AssertionFailure() << "inexact lookup below run " << leaf->start;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace names_test
