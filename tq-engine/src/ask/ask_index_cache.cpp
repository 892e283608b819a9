// The process-wide cache of reader indexes: one small list behind one lock, keyed by the pack's
// address and a fingerprint of its content, so the index is built once and shared by every
// reading and search thread. Builds happen outside the lock; a thread that only needs the cached
// index never waits for another's build.
#include <bit>
#include <exception>
#include <mutex>

#include "ask_index.h"
#include "ask_search.h"
#include "pack.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Fingerprint

// SipHash-1-3 over a byte stream, fed in pieces; the result equals hashing the whole stream.
class SipHasher13 {
 public:
  SipHasher13(std::uint64_t k0, std::uint64_t k1)
      : v0_(k0 ^ 0x736f6d6570736575ULL),
        v1_(k1 ^ 0x646f72616e646f6dULL),
        v2_(k0 ^ 0x6c7967656e657261ULL),
        v3_(k1 ^ 0x7465646279746573ULL) {}

  void write(std::string_view bytes) {
    for (const char c : bytes) write_byte(static_cast<std::uint8_t>(c));
  }
  void write_byte(std::uint8_t b) {
    tail_ |= static_cast<std::uint64_t>(b) << (8 * tail_bytes_);
    ++length_;
    if (++tail_bytes_ < 8) return;
    compress(tail_);
    tail_ = 0;
    tail_bytes_ = 0;
  }
  void write_u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A text as the fingerprint writes it: its bytes, then 0xFF, so "ab"+"c" differs from "a"+"bc".
  void write_text(std::string_view s) {
    write(s);
    write_byte(0xFF);
  }

  std::uint64_t finish() const {
    SipHasher13 h = *this;
    const std::uint64_t last = h.tail_ | (static_cast<std::uint64_t>(h.length_ & 0xFF) << 56);
    h.compress(last);
    h.v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) h.round();
    return h.v0_ ^ h.v1_ ^ h.v2_ ^ h.v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = std::rotl(v2_, 32);
  }
  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  unsigned tail_bytes_ = 0;
  std::uint64_t length_ = 0;
};

// ---------------------------------------------------------------------------------------------
// [2] The cache

constexpr std::size_t kCacheEntries = 64;

struct CacheEntry {
  const Pack* pack = nullptr;
  std::uint64_t fingerprint = 0;
  std::shared_ptr<const ReaderIndex> index;
};

struct IndexCache {
  std::mutex lock;
  std::vector<CacheEntry> entries;  // oldest first
  bool failed = false;              // a thread failed while holding the lock: bypass for good
};

IndexCache& index_cache() {
  static IndexCache cache;
  return cache;
}

// Holds the cache lock; marks the cache failed when an error leaves the locked region.
class CacheLock {
 public:
  explicit CacheLock(IndexCache& cache)
      : cache_(cache), guard_(cache.lock), exceptions_(std::uncaught_exceptions()) {}
  ~CacheLock() {
    if (std::uncaught_exceptions() > exceptions_) cache_.failed = true;
  }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  IndexCache& cache_;
  std::lock_guard<std::mutex> guard_;
  int exceptions_;
};

}  // namespace

std::uint64_t sip_hash_13(std::string_view bytes) {
  SipHasher13 h(0, 0);
  h.write(bytes);
  return h.finish();
}

std::uint64_t pack_fingerprint(const Pack& pack) {
  SipHasher13 h(0, 0);
  h.write_text(pack.model);
  h.write_text(pack.version);
  h.write_u64(pack.forms.size());
  for (const Relation& r : pack.relations) h.write_text(r.key);
  for (const Procedure& p : pack.procedures) {
    h.write_text(p.key);
    h.write_text(p.name);
    h.write_u64(p.templates.size());
    h.write_u64(p.inputs.size());
  }
  return h.finish();
}

std::shared_ptr<const ReaderIndex> shared_reader_index(const Pack& pack) {
  const std::uint64_t fingerprint = pack_fingerprint(pack);
  IndexCache& cache = index_cache();
  {
    CacheLock held(cache);
    if (!cache.failed) {
      for (const CacheEntry& e : cache.entries)
        if (e.pack == &pack && e.fingerprint == fingerprint) return e.index;
    }
  }
  // Two threads that miss together both build; lookups keep returning the older entry.
  auto index = std::make_shared<const ReaderIndex>(build_reader_index(pack));
  CacheLock held(cache);
  if (cache.failed) return index;
  if (cache.entries.size() >= kCacheEntries) cache.entries.erase(cache.entries.begin());
  cache.entries.push_back({&pack, fingerprint, index});
  return index;
}

std::string search_capabilities(const Pack& pack, std::string_view text, std::size_t limit) {
  const std::shared_ptr<const ReaderIndex> index = shared_reader_index(pack);
  return search_reader_index(*index, text, limit);
}

}  // namespace tq
