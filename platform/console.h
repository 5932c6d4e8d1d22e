#pragma once
// Console output of the program: '$'-terminated text.
#include <string>

namespace swirl {

class Console {
 public:
  // Writes `text` up to, not including, its first '$'. A carriage return and
  // line feed pair, and a lone carriage return or line feed, each become one
  // host line feed.
  // Host line feeds go to standard error: standard output is kept for what
  // a user asks the program for (a benchmark's table, the run measures).
  void PrintMessage(const char* text);

  // A message that only informs (which display mode was found): printed as
  // PrintMessage does while reports are shown, else dropped. The host hides
  // them for --quiet and for every show after the first, so that a seek or
  // a reload does not repeat them.
  void PrintReport(const char* text);
  void ShowReports(bool show) { reports_shown_ = show; }

  // One line of diagnostics for the person running the program (what went
  // wrong and what to do), on standard error. As designed, the program had only its
  // two console messages; these lines are ours.
  void Error(const std::string& line);

  // Where the text goes: standard output and standard error by default;
  // tests capture it.
  void CaptureOutput(bool capture) { capture_ = capture; }
  const std::string& captured() const { return captured_; }
  const std::string& captured_errors() const { return captured_errors_; }

 private:
  bool capture_ = false;
  bool reports_shown_ = true;
  std::string captured_;
  std::string captured_errors_;
};

}  // namespace swirl
