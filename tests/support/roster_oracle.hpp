// What the roster must write for a given input: the dialogue worked out on strings, with none of
// the program's buffering, for comparing the real program against; and the dialogue's texts,
// written out here once for every test of the roster. Only the ID limit comes from the program.
#ifndef TESTS_ROSTER_ORACLE_HPP
#define TESTS_ROSTER_ORACLE_HPP

#include "roster/student_id.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dialogue_text {
inline const std::string menu = "Menu:\n"
                                "1 - Insert student\n"
                                "2 - Delete student\n"
                                "3 - List students\n"
                                "4 - Exit\n";
inline const std::string quit_question = "Quit? (1/0):\n";
inline const std::string not_a_number = "Please enter a number.\n";
inline const std::string insert_prompt = "Insert student ID you want to insert: ";
inline const std::string delete_prompt = "Insert student ID you want to delete: ";
inline const std::string echo = "You entered: ";
inline const std::string too_long = "ID too long: at most " + std::to_string(id_limit) + " bytes\n";
inline const std::string out_of_memory = "Out of memory: student not inserted\n";
} // namespace dialogue_text

class roster_oracle {
public:
  // The whole output of a run on input (no memory shortage assumed).
  static std::string dialogue(const std::string &input) {
    roster_oracle run(input);
    run.converse();
    return run.out_;
  }

private:
  enum class token { read, malformed, none };

  explicit roster_oracle(const std::string &input) : in_(input) {}

  static bool blank(char c) {
    // NUL separates tokens just as whitespace does.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
  }

  static bool digit(char c) {
    return c >= '0' && c <= '9';
  }

  bool more() const {
    return at_ < in_.size();
  }

  bool reach_token() {
    while (more() && blank(in_[at_])) {
      ++at_;
    }
    return more();
  }

  std::string take_word() {
    std::size_t start = at_;
    while (more() && !blank(in_[at_])) {
      ++at_;
    }
    return in_.substr(start, at_ - start);
  }

  // Numbers only matter as 0 to 4 or anything else, so a long one may stop growing.
  token number(std::int64_t *value) {
    if (!reach_token()) {
      return token::none;
    }
    bool negative = in_[at_] == '-';
    if (in_[at_] == '-' || in_[at_] == '+') {
      ++at_;
    }
    // Without a digit here the rest of the word is dropped too: "+x9 1" yields malformed, then 1.
    if (!more() || !digit(in_[at_])) {
      take_word();
      return token::malformed;
    }
    std::int64_t magnitude = 0;
    // Reading stops at the first character that is not a digit and leaves it in place: "3abc"
    // yields 3, and the next token starts at "abc".
    while (more() && digit(in_[at_])) {
      // The cap keeps the product far inside 64 bits, while the remaining digits are still
      // consumed.
      magnitude = std::min<std::int64_t>(magnitude * 10 + (in_[at_++] - '0'), 1000000000000);
    }
    *value = negative ? -magnitude : magnitude;
    return token::read;
  }

  token id(std::string *word) {
    if (!reach_token()) {
      return token::none;
    }
    *word = take_word();
    return word->size() > id_limit ? token::malformed : token::read;
  }

  // Prompts for an ID; false when the input ended.
  bool ask(const std::string &prompt, std::string *word, bool *usable) {
    out_ += prompt;
    switch (id(word)) {
    case token::none:
      return false;
    case token::malformed:
      out_ += dialogue_text::too_long;
      *usable = false;
      return true;
    case token::read:
      out_ += dialogue_text::echo + *word + "\n";
      *usable = true;
      return true;
    }
    return false;
  }

  void converse() {
    for (;;) {
      out_ += dialogue_text::menu;
      std::int64_t choice = 0;
      token t = number(&choice);
      if (t == token::none) {
        out_ += "\n";
        return;
      }
      if (t == token::malformed) {
        out_ += dialogue_text::not_a_number;
        continue;
      }
      std::string word;
      bool usable = false;
      if (choice == 1) {
        if (!ask(dialogue_text::insert_prompt, &word, &usable)) {
          out_ += "\n";
          return;
        }
        if (usable) {
          roster_.push_back(word);
        }
      } else if (choice == 2) {
        if (!ask(dialogue_text::delete_prompt, &word, &usable)) {
          out_ += "\n";
          return;
        }
        auto found = std::find(roster_.begin(), roster_.end(), word);
        if (usable && found != roster_.end()) {
          roster_.erase(found);
        }
      } else if (choice == 3) {
        for (const std::string &student : roster_) {
          out_ += student + "\n";
        }
      } else if (choice == 4 || !stays()) {
        return;
      }
    }
  }

  // The quit question; true when the answer is 0.
  bool stays() {
    for (;;) {
      out_ += dialogue_text::quit_question;
      std::int64_t answer = 0;
      switch (number(&answer)) {
      case token::none:
        out_ += "\n";
        return false;
      case token::malformed:
        out_ += dialogue_text::not_a_number;
        continue;
      case token::read:
        return answer == 0;
      }
    }
  }

  const std::string &in_;
  std::size_t at_ = 0;
  std::string out_;
  std::vector<std::string> roster_;
};

#endif
