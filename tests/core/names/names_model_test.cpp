// The name manager against a plain reference model: a set of names in use,
// the item bound to each name and the count each item should carry. Long
// random sequences of every operation, with the tree checked after each
// step; and every allocation of a set of operations refused in turn.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/s_names_tree.h"
#include "tests/core/names/names_support.h"

namespace names_test {
namespace {

// An inclusive span of names: a range of one name has first equal to last, so a span that ends at
// kTop needs no past-the-end value.
struct Range {
  GLuint first, last;
};

// Applies each name-manager operation to a real array and mirrors it in a plain model. used_ holds
// the names in use, bound_ maps each name to its item, counts_ holds the count each live item
// should carry, and locks_ lists the locks held. Agrees compares the array with the model after a
// step. Finish releases everything and checks that each accepted item was freed once. The
// destructor calls Finish, so a harness that goes out of scope still frees its array.
class Harness {
 public:
  // The array can be null if its allocation is refused; the random test asserts it is not before
  // using it.
  explicit Harness(GlContext *gc) : gc_(gc) { array = __glNamesNewArray(gc, GL_NAMES_DLIST); }
  ~Harness() { Finish(); }

  // Empties the spare pools, so that the next change must refill them.
  void DrainPools() {
    while (array->nbranches > 0) gc_->imports.free(gc_, array->spareBranches[--array->nbranches]);
    while (array->nleaves > 0) gc_->imports.free(gc_, array->spareLeaves[--array->nleaves]);
  }

  // ---- Operations, applied to the array and the model -------------------------

  void GenRange(GLsizei n) {
    // A returned 0 means no names were given; any other value is the first of n consecutive names.
    GLuint first = __glNamesGenRange(gc_, array, n);
    GLenum error = TakeError();
    if (first == 0) {
      // On a refusal the model is left as it was, because the array must not have changed.
      if (error == GL_OUT_OF_MEMORY) return;  // refused before any change
      EXPECT_EQ(error, GL_NO_ERROR);
      // A 0 with no error is allowed only when the model has no free run of n names in [1, kTop].
      EXPECT_FALSE(FirstGap(n, nullptr)) << "0 although " << n << " names were free";
      return;
    }
    EXPECT_EQ(error, GL_NO_ERROR);
    Range gap;
    // ASSERT here returns from this method only; the step's caller still runs Agrees.
    ASSERT_TRUE(FirstGap(n, &gap)) << "names given although none were free";
    // First fit: inside the first gap that holds n names.
    EXPECT_GE(first, gap.first);
    // The sum is widened to 64 bits so that a large n cannot wrap the end back below the gap.
    EXPECT_LE(static_cast<uint64_t>(first) + n - 1, gap.last) << "not in the first gap that fits";
    for (GLsizei i = 0; i < n; ++i) used_.insert(first + static_cast<GLuint>(i));
  }

  void GenNames(GLsizei n) {
    // The output is zero-filled, so a failure that writes nothing shows as names[0] == 0.
    std::vector<GLuint> names(n, 0);
    __glNamesGenNames(gc_, array, n, names.data());
    GLenum error = TakeError();
    // Failure is accepted for out of memory or for no fitting gap, and no slot may have been
    // written.
    if (names[0] == 0) {
      EXPECT_TRUE(error == GL_OUT_OF_MEMORY || !FirstGap(n, nullptr));
      for (GLuint name : names) EXPECT_EQ(name, 0u) << "written after a failure";
      return;
    }
    // On success the names must be consecutive from names[0], and none of them may already be in
    // use.
    for (GLsizei i = 0; i < n; ++i) {
      EXPECT_EQ(names[i], names[0] + static_cast<GLuint>(i));
      EXPECT_FALSE(used_.count(names[i])) << names[i] << " was in use";
      used_.insert(names[i]);
    }
  }

  // Binds a new item (or, with bind false, only releases).
  void NewData(GLuint name, bool bind) {
    // lastId_ counts every item made, including refused ones, which is why refused_ is kept
    // separately for Finish.
    TestList *item = bind ? NewTestList(++lastId_) : nullptr;
    GLboolean ok = __glNamesNewData(gc_, array, name, item);
    GLenum error = TakeError();
    // A refused bind or release must report out of memory and leave the model untouched.
    if (!ok) {
      EXPECT_EQ(error, static_cast<GLenum>(GL_OUT_OF_MEMORY));
      if (item) {
        delete item;  // the caller keeps what was not bound
        ++refused_;
      }
      return;
    }
    EXPECT_EQ(error, GL_NO_ERROR);
    // Whatever the name held before is released by the array, so the model first drops that
    // binding and its expected reference.
    Unbind(name);
    // Both binding and releasing leave the name in use: releasing an unused name reserves it.
    used_.insert(name);
    if (item) {
      bound_[name] = item;
      // A freshly bound item carries exactly the array's one reference.
      counts_[item] = 1;
    }
  }

  void DeleteRange(GLuint first, GLuint count) {
    __glNamesDeleteRange(gc_, array, first, count);
    if (count == 0) return;
    // The end is clamped to kTop: for example, first kTop - 7 with count 100 deletes up to kTop
    // only.
    uint64_t last = std::min<uint64_t>(static_cast<uint64_t>(first) + count - 1, kTop);
    Deleted({{first, static_cast<GLuint>(last)}});
  }

  // Each name is passed to Deleted as a range of its own, so a refused split is judged name by
  // name.
  void DeleteNames(const std::vector<GLuint> &names) {
    __glNamesDeleteNames(gc_, array, static_cast<GLsizei>(names.size()), names.data());
    std::vector<Range> ranges;
    for (GLuint name : names) ranges.push_back({name, name});
    Deleted(ranges);
  }

  void IsName(GLuint name) {
    EXPECT_EQ(__glNamesIsName(gc_, array, name) != 0, used_.count(name) != 0) << name;
  }

  // The expected result is the bound item, or the shared empty list for an unbound name in a run
  // with a data list, or null for a reserved-only run or an unused name.
  void LockData(GLuint name) {
    void *item = __glNamesLockData(gc_, array, name);
    GlNamesLeaf *leaf = names::findLeaf(array, name, true);
    void *expect = nullptr;
    if (bound_.count(name))
      expect = bound_[name];
    else if (leaf && leaf->dataList)
      expect = &emptyDlist;
    EXPECT_EQ(item, expect) << name;
    // Only non-null results are locks, so only those are recorded.
    if (item) Locked(item);
  }

  void LockDataList(const std::vector<GLuint> &names) {
    std::vector<void *> items(names.size());
    __glNamesLockDataList(gc_, array, static_cast<GLsizei>(names.size()), GL_UNSIGNED_INT, 0,
                          names.data(), items.data());
    for (size_t i = 0; i < names.size(); ++i) {
      // Every element of a list resolves to an item or to the empty list, never to null, so all
      // results are recorded as locks below.
      void *expect = bound_.count(names[i]) ? static_cast<void *>(bound_[names[i]]) : &emptyDlist;
      EXPECT_EQ(items[i], expect) << names[i];
    }
    for (void *item : items) Locked(item);
  }

  // Drops the lock taken `pick` locks ago (modulo the number held).
  void Unlock(size_t pick) {
    if (locks_.empty()) return;
    // The lock is picked by index from the oldest: pick 1000 with three locks held gives 1000 % 3
    // = 1, the second-oldest lock.
    size_t i = pick % locks_.size();
    void *item = locks_[i];
    locks_.erase(locks_.begin() + static_cast<long>(i));
    __glNamesUnlockData(gc_, array, item);
    Unlocked(item);
  }

  void UnlockAll() {
    std::vector<void *> items;
    // locks_ is emptied before the call, so it is empty however the unlocks turn out.
    items.swap(locks_);
    __glNamesUnlockDataList(gc_, array, static_cast<GLsizei>(items.size()), items.data());
    for (void *item : items) Unlocked(item);
  }

  // ---- Checks -----------------------------------------------------------------

  ::testing::AssertionResult Agrees() {
    ::testing::AssertionResult sound = TreeIsSound(array);
    // Structure comes first, because the run walk below would misread a broken tree.
    if (!sound) return sound;
    // The run sizes are summed in 64 bits; a single run of [1, kTop] already fills 32 bits.
    uint64_t total = 0;
    for (const GlNamesLeaf *leaf = names::firstLeaf(array); leaf; leaf = names::nextLeaf(leaf))
      total += static_cast<uint64_t>(leaf->end) - leaf->start + 1;
    if (total != used_.size())
      return ::testing::AssertionFailure() << "runs hold " << total << " names, the model "
                                           << used_.size() << ": " << ShapeText(Shape(array));
    // One ordered walk over the runs, the names in use and the bindings.
    auto u = used_.begin();
    // bound_ is walked in step with the runs and used_, since all three are ordered by name.
    auto b = bound_.begin();
    for (GlNamesLeaf *leaf = names::firstLeaf(array); leaf; leaf = names::nextLeaf(leaf)) {
      // The loop stops on name == leaf->end rather than testing name <= end, because a run ending
      // at kTop would wrap ++name to 0.
      for (GLuint name = leaf->start;; ++name) {
        // The totals already match, so each run name must be the next name in used_.
        if (u == used_.end() || *u != name)
          return ::testing::AssertionFailure() << name << " should be unused";
        ++u;
        // A binding below the current name was passed over, which means it lies in no run.
        if (b != bound_.end() && b->first < name)
          return ::testing::AssertionFailure() << b->first << " is bound but not in use";
        bool isBound = b != bound_.end() && b->first == name;
        // In a run with a data list, each slot holds the bound item or the empty list. A run
        // without one may hold no bound name.
        if (leaf->dataList) {
          void *expect = isBound ? static_cast<void *>(b->second) : &emptyDlist;
          if (leaf->dataList[name - leaf->start] != expect)
            return ::testing::AssertionFailure() << "wrong entry for " << name;
        } else if (isBound) {
          return ::testing::AssertionFailure() << name << " is bound but its run has no data";
        }
        if (isBound) ++b;
        if (name == leaf->end) break;
      }
    }
    if (b != bound_.end()) return ::testing::AssertionFailure() << b->first << " is bound but not in use";
    // Each live item must still be unfreed and carry its expected count.
    for (const auto &[item, count] : counts_) {
      if (FreeCount(item->id) != 0)
        return ::testing::AssertionFailure() << "item " << item->id << " freed while held";
      if (item->list.refcount != count)
        return ::testing::AssertionFailure() << "item " << item->id << " counts "
                                             << item->list.refcount << ", expected " << count;
    }
    if (FreedTotal() != freed_)
      return ::testing::AssertionFailure() << FreedTotal() << " items freed, expected " << freed_;
    // The empty list carries one base reference plus one for each lock held on it.
    if (emptyDlist.refcount != 1 + emptyLocks_)
      return ::testing::AssertionFailure() << "empty list counts " << emptyDlist.refcount;
    return ::testing::AssertionSuccess();
  }

  // Releases everything; every item must have been freed exactly once.
  void Finish() {
    // A second call, such as the destructor's after an explicit Finish, does nothing.
    if (array == nullptr) return;
    // Refusals are switched off so that the release itself cannot fail.
    heap.FailAt(0);
    // Locks are dropped before the array is freed, so every item's last reference goes away here
    // or during the free.
    UnlockAll();
    __glNamesFreeArray(gc_, array);
    array = nullptr;
    std::vector<int> freed = FreedIds();
    // Every item that was made and accepted must be freed: lastId_ minus the refused ones.
    EXPECT_EQ(static_cast<int>(freed.size()), lastId_ - refused_) << "items freed at the end";
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(std::adjacent_find(freed.begin(), freed.end()), freed.end()) << "an item freed twice";
    EXPECT_EQ(emptyDlist.refcount, 1);
  }

  GlNamesArray *array;

 private:
  // Reads the context error and clears it, so the next operation is judged from GL_NO_ERROR.
  GLenum TakeError() {
    GLenum e = gc_->error;
    gc_->error = GL_NO_ERROR;
    return e;
  }

  // The first run of unused names in [1, kTop] holding n names.
  bool FirstGap(GLsizei n, Range *gap) {
    // Worked example: with used {1, 2, 5} and n 2, names 1 and 2 move next to 3, and check(5)
    // finds 5 - 3 = 2, giving the gap [3, 4].
    uint64_t next = 1;  // first name not yet known to be used
    auto check = [&](uint64_t limit) {  // names next .. limit - 1 are free
      if (limit > next && limit - next >= static_cast<uint64_t>(n)) {
        if (gap) *gap = {static_cast<GLuint>(next), static_cast<GLuint>(limit - 1)};
        return true;
      }
      return false;
    };
    for (GLuint name : used_) {
      // Names below next, such as 0, lie outside [1, kTop] and are skipped.
      if (name < next) continue;
      if (check(name)) return true;
      next = static_cast<uint64_t>(name) + 1;
    }
    // The tail gap runs through kTop; the limit kTop + 1 is computed in 64 bits so that it does
    // not wrap.
    return check(static_cast<uint64_t>(kTop) + 1);
  }

  void Unbind(GLuint name) {
    auto b = bound_.find(name);
    if (b == bound_.end()) return;
    TestList *item = b->second;
    bound_.erase(b);
    // Unbinding drops the array's reference to the item, just as an unlock would.
    Unlocked(item);
  }

  // Locks on the empty list are counted apart from counts_, since that list belongs to no name.
  void Locked(void *item) {
    locks_.push_back(item);
    if (item == &emptyDlist)
      ++emptyLocks_;
    else
      ++counts_[static_cast<TestList *>(item)];
  }

  void Unlocked(void *item) {
    if (item == &emptyDlist) {
      --emptyLocks_;
      return;
    }
    TestList *list = static_cast<TestList *>(item);
    // At zero the item should have been freed, so it leaves counts_ and one more free is expected.
    if (--counts_[list] == 0) {
      counts_.erase(list);
      ++freed_;
    }
  }

  // After deletes: bound names of the ranges are released. A refused split
  // leaves one run whole; the names that stay must be a run that was in use.
  void Deleted(const std::vector<Range> &ranges) {
    // The error is read once per call, so for DeleteNames one refusal marks all of its ranges.
    bool refused = TakeError() == GL_OUT_OF_MEMORY;
    for (const Range &r : ranges) {
      // Bound names are released whether or not the delete was refused. The post-increment moves b
      // on before Unbind erases its element.
      for (auto b = bound_.lower_bound(r.first); b != bound_.end() && b->first <= r.last;)
        Unbind((b++)->first);
      auto lo = used_.lower_bound(r.first);
      auto hi = r.last == kTop ? used_.end() : used_.upper_bound(r.last);
      if (!refused) {
        used_.erase(lo, hi);
        continue;
      }
      // After a refusal the array itself is asked which names survived, and the model keeps
      // exactly those.
      std::vector<GLuint> kept;
      for (auto it = lo; it != hi; ++it)
        if (__glNamesIsName(gc_, array, *it)) kept.push_back(*it);
      used_.erase(lo, hi);
      used_.insert(kept.begin(), kept.end());
      if (!kept.empty()) {
        // The survivors must be consecutive: for example, {5, 6, 7} gives 7 - 5 + 1 = 3 names.
        EXPECT_EQ(kept.back() - kept.front() + 1, kept.size()) << "kept names are not one run";
      }
    }
  }

  GlContext *gc_;
  std::set<GLuint> used_;
  std::map<GLuint, TestList *> bound_;
  std::map<TestList *, int> counts_;  // live items and the count they should carry
  // Locks in the order taken; the same item may appear more than once.
  std::vector<void *> locks_;
  int emptyLocks_ = 0;
  // The number of frees expected, compared with FreedTotal.
  size_t freed_ = 0;
  int lastId_ = 0;
  int refused_ = 0;  // items the array refused (deleted by the caller)
};

using NamesModel = HeapCheckedTest;

// ---- Random sequences -----------------------------------------------------------

struct RandomCase {
  const char *what;
  unsigned seed;
  int steps;
  GLuint window;        // most names fall in [1, window]
  double failureRate;   // share of steps run with an allocation refused
};

// Fixed seeds make each sequence repeatable.
const RandomCase kRandomCases[] = {
    {"dense small names", 1, 4000, 300, 0.0},
    {"sparse names", 2, 4000, 3000, 0.0},
    {"dense, with refused allocations", 3, 4000, 300, 0.2},
    {"sparse, with refused allocations", 4, 4000, 3000, 0.2},
    {"mostly refused", 5, 2000, 500, 0.6},
};

// One pick in ten falls in [0, 40], including the invalid 0. One in ten falls within 40 of kTop.
// The rest fall in [1, window].
GLuint PickName(std::mt19937 &rng, GLuint window) {
  switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0: return std::uniform_int_distribution<GLuint>(0, 40)(rng);
    case 1: return kTop - std::uniform_int_distribution<GLuint>(0, 40)(rng);
    default: return std::uniform_int_distribution<GLuint>(1, window)(rng);
  }
}

TEST_F(NamesModel, RandomSequencesAgreeWithTheModel) {
  for (const RandomCase &c : kRandomCases) {
    SCOPED_TRACE(c.what);
    // The free counts start from zero for each case, because Agrees compares FreedTotal with this
    // harness's freed_.
    ClearFreed();
    std::mt19937 rng(c.seed);
    // Each case gets a new harness; its destructor runs Finish at the end of the iteration.
    Harness h(ctx.gc);
    ASSERT_NE(h.array, nullptr);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < c.steps; ++step) {
      // About one step in a hundred empties the pools, so the refill paths get exercised.
      if (uniform(0, 99) == 0) h.DrainPools();
      bool refuse = std::uniform_real_distribution<double>(0, 1)(rng) < c.failureRate;
      // One of the next four allocations is refused; in one step of three the refusals continue
      // after it.
      if (refuse) heap.FailAt(uniform(1, 4), uniform(0, 2) == 0);
      // Out of a hundred: 10 GenRange, 4 GenNames, 26 bind, 7 release, 13 delete range, 4 delete
      // names, 4 IsName, 12 lock, 4 lock list, 14 unlock and 2 unlock all.
      int op = uniform(0, 99);
      std::string what;
      if (op < 10) {
        int n = uniform(0, 9) == 0 ? uniform(1, 400) : uniform(1, 20);
        what = "GenRange " + std::to_string(n);
        h.GenRange(n);
      } else if (op < 14) {
        what = "GenNames";
        h.GenNames(uniform(1, 6));
      } else if (op < 40) {
        GLuint name = PickName(rng, c.window);
        what = "bind " + std::to_string(name);
        h.NewData(name, true);
      } else if (op < 47) {
        GLuint name = PickName(rng, c.window);
        what = "release " + std::to_string(name);
        h.NewData(name, false);
      } else if (op < 60) {
        GLuint first = PickName(rng, c.window);
        // One delete in thirty uses count kTop, which DeleteRange clamps at the top of the name
        // space.
        GLuint count = uniform(0, 29) == 0 ? kTop : static_cast<GLuint>(uniform(0, 60));
        what = "delete " + std::to_string(first) + " +" + std::to_string(count);
        h.DeleteRange(first, count);
      } else if (op < 64) {
        std::vector<GLuint> names;
        GLuint name = PickName(rng, c.window);
        for (int i = uniform(1, 8); i > 0; --i)
          names.push_back(uniform(0, 2) ? name++ : (name = PickName(rng, c.window)));
        what = "delete names";
        h.DeleteNames(names);
      } else if (op < 68) {
        what = "is name";
        h.IsName(PickName(rng, c.window));
      } else if (op < 80) {
        what = "lock";
        h.LockData(PickName(rng, c.window));
      } else if (op < 84) {
        std::vector<GLuint> names;
        GLuint name = PickName(rng, c.window);
        for (int i = uniform(1, 10); i > 0; --i) names.push_back(uniform(0, 3) ? name++ : PickName(rng, c.window));
        what = "lock list";
        h.LockDataList(names);
      } else if (op < 98) {
        what = "unlock";
        h.Unlock(static_cast<size_t>(uniform(0, 1000)));
      } else {
        what = "unlock all";
        h.UnlockAll();
      }
      // Refusals end before the check, so Agrees and the next step run with a normal heap.
      heap.FailAt(0);
      ASSERT_TRUE(h.Agrees()) << "step " << step << ": " << what;
      // EXPECT failures inside the operation do not stop the test, so this ends it at the first
      // step that went wrong.
      if (HasFailure()) FAIL() << "step " << step << ": " << what;
    }
  }
}

// ---- Every allocation refused in turn ----------------------------------------------

struct RefusalCase {
  const char *what;
  // Builds the array's state before any refusal is armed.
  void (*setup)(Harness &);
  // The operation whose allocations are refused one by one.
  void (*op)(Harness &);
};

void Nothing(Harness &) {}
void Reserved100(Harness &h) { h.GenRange(100); }
void Data1To6(Harness &h) {
  for (GLuint n = 1; n <= 6; ++n) h.NewData(n, true);
}
// Leaves name 10 unused between data names 1 to 9 and 11 to 20.
void DataAround10(Harness &h) {
  for (GLuint n = 1; n <= 20; ++n)
    if (n != 10) h.NewData(n, true);
}
void Data1To20(Harness &h) {
  for (GLuint n = 1; n <= 20; ++n) h.NewData(n, true);
}
// Data names 1 to 10, reserved names 20 to 30, and data names 40 to 60.
void Mixed(Harness &h) {
  for (GLuint n = 1; n <= 10; ++n) h.NewData(n, true);
  for (GLuint n = 20; n <= 30; ++n) h.NewData(n, false);
  for (GLuint n = 40; n <= 60; ++n) h.NewData(n, true);
}
void ManyRuns(Harness &h) {
  // Names 1, 4, 7 up to 250, each with two unused names between; even names are bound and odd ones
  // reserved.
  for (GLuint n = 1; n <= 250; n += 3) h.NewData(n, n % 2 == 0);
}

const RefusalCase kRefusalCases[] = {
    {"reserve in an empty array", Nothing, [](Harness &h) { h.GenRange(5); }},
    {"reserve after runs", Mixed, [](Harness &h) { h.GenRange(5); }},
    {"reserve names", Mixed, [](Harness &h) { h.GenNames(3); }},
    {"bind a new name", Nothing, [](Harness &h) { h.NewData(5, true); }},
    {"bind inside a long reserved run", Reserved100, [](Harness &h) { h.NewData(50, true); }},
    {"bind next to a data run", Data1To6, [](Harness &h) { h.NewData(7, true); }},
    {"bind between two data runs", DataAround10, [](Harness &h) { h.NewData(10, true); }},
    {"bind in a data run", Data1To20, [](Harness &h) { h.NewData(10, true); }},
    {"bind among many runs", ManyRuns, [](Harness &h) { h.NewData(2, true); }},
    {"release a new name", ManyRuns, [](Harness &h) { h.NewData(3, false); }},
    {"delete inside a data run", Data1To20, [](Harness &h) { h.DeleteRange(5, 3); }},
    {"delete inside a reserved run", Reserved100, [](Harness &h) { h.DeleteRange(5, 3); }},
    {"delete across runs", Mixed, [](Harness &h) { h.DeleteRange(3, 50); }},
    {"delete scattered names", Mixed, [](Harness &h) { h.DeleteNames({4, 5, 25, 50, 51, 2}); }},
};

TEST_F(NamesModel, EveryRefusedAllocationLeavesASoundArray) {
  for (const RefusalCase &c : kRefusalCases) {
    for (bool shortPools : {false, true}) {
      for (bool onward : {false, true}) {
        // k-th allocation of the operation refused, until the operation
        // needs fewer than k.
        for (long k = 1;; ++k) {
          SCOPED_TRACE(std::string(c.what) + (shortPools ? ", short pools" : "") +
                       (onward ? ", refusing onward" : "") + ", allocation " + std::to_string(k));
          ClearFreed();
          Harness h(ctx.gc);
          c.setup(h);
          if (shortPools) h.DrainPools();
          ASSERT_TRUE(h.Agrees());
          long before = heap.Failures();
          heap.FailAt(k, onward);
          c.op(h);
          heap.FailAt(0);
          // A rise in the failure count shows that the k-th allocation was reached and refused.
          bool reached = heap.Failures() > before;
          ASSERT_TRUE(h.Agrees());
          h.Finish();
          // After Finish, every allocation the operation made, refused or not, must have been
          // freed.
          ASSERT_EQ(heap.Live(), 0) << "leak";
          if (!reached) break;
          ASSERT_LT(k, 100) << "the operation never stops allocating";
        }
      }
    }
  }
}

}  // namespace
}  // namespace names_test
