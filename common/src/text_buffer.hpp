#pragma once
// Output lines built in memory before one write to the stream: the current line can be
// written at any column (tabs move left or right), and nothing is allocated for lines
// that fit the inline storage.
#include <cstddef>
#include <cstring>
#include <memory>

namespace veldran::detail {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  const char* data() const { return data_; }
  std::size_t size() const { return line_ + len_; }

  // w columns at the current column, to be filled by the caller; moves past them.
  char* field(std::size_t w) {
    std::size_t need = line_ + pos_ + w;
    if (need > cap_) grow(need);
    if (pos_ > len_) std::memset(data_ + line_ + len_, ' ', pos_ - len_);
    char* f = data_ + line_ + pos_;
    pos_ += w;
    skipped_ = false;
    if (pos_ > len_) len_ = pos_;
    return f;
  }
  void put(const char* p, std::size_t n) {
    char* f = field(n);
    if (n > 0) std::memcpy(f, p, n);
  }
  void skip(std::size_t n) {
    pos_ += n;
    skipped_ = true;
  }
  void tab(std::size_t column) {
    pos_ = column - 1;
    skipped_ = false;
  }
  void end_line() {
    // Blanks of nX at the end of a line are written; a tab alone writes nothing.
    if (skipped_ && pos_ > len_) field(0);
    std::size_t need = line_ + len_ + 1;
    if (need > cap_) grow(need);
    data_[line_ + len_] = '\n';
    line_ += len_ + 1;
    len_ = 0;
    pos_ = 0;
    skipped_ = false;
  }

 private:
  char inline_[1024];
  std::unique_ptr<char[]> heap_;
  char* data_ = inline_;
  std::size_t cap_ = sizeof inline_;
  std::size_t line_ = 0;  // start of the current line
  std::size_t len_ = 0;   // length of the current line
  std::size_t pos_ = 0;   // current column (0-based)
  bool skipped_ = false;  // the last move was nX

  void grow(std::size_t need) {
    std::size_t cap = cap_ * 2;
    while (cap < need) cap *= 2;
    std::unique_ptr<char[]> bigger(new char[cap]);
    std::memcpy(bigger.get(), data_, line_ + len_);
    heap_ = std::move(bigger);
    data_ = heap_.get();
    cap_ = cap;
  }
};

}  // namespace veldran::detail
