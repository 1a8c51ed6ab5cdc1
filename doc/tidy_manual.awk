# Tidies a manual page Doxygen wrote, so that groff, man, mandoc -Tlint and lexgrog read it
# without a word: the date an ISO one (-v date=YYYY-MM-DD), the constant-width font \fC (groff's,
# not mandoc's) bold, a class template named in NAME without its parameters, no paragraph macro
# that does nothing (after a heading, before another or at an end), no space at a line's end,
# text lines filled to 80 columns, and a class template's heading, which Doxygen breaks over
# three lines, on one.
# usage: awk -v date=YYYY-MM-DD -f tidy_manual.awk PAGE > TIDIED
function strength(line) {
  if (line == ".PP") return 3
  if (line == ".sp" || line == "") return 2
  if (line == ".br") return 1
  return 0
}
# The paragraph macro waiting for what follows it: written before text, dropped before a heading.
function put_pending() {
  if (pending != "") print pending
  pending = ""
}
# A text line of filled text, broken at its spaces (not at an escaped one) into lines of at most
# 80 bytes; a line that would start with a control character starts with \& instead.
function put_text(line,    words, count, i, out, word) {
  if (length(line) <= 80 || line ~ /^ /) {
    print line
    return
  }
  count = split(line, words, " ")
  out = ""
  for (i = 1; i <= count; i++) {
    word = words[i]
    if (out == "") {
      out = word
    } else if (out ~ /\\$/ || length(out) + 1 + length(word) <= 80) {
      out = out " " word
    } else {
      print out
      out = (word ~ /^[.']/) ? "\\&" word : word
    }
  }
  if (out != "") print out
}
BEGIN { nofill = 0; after_heading = 0; pending = "" }
{
  sub(/[ \t]+$/, "")
  gsub(/\\fC/, "\\fB")
}
nofill {
  print
  if ($0 == ".fi") nofill = 0
  next
}
/^\.TH / {
  # .TH "title" 3 "date" "version" "project": the date is the third field.
  if (match($0, /^\.TH "[^"]*" [0-9]+ "[^"]*"/)) {
    head = substr($0, 1, RLENGTH)
    sub(/"[^"]*"$/, "\"" date "\"", head)
    $0 = head substr($0, RLENGTH + 1)
  }
  print
  next
}
/^\.(SH|SS) / {
  in_name = ($0 == ".SH NAME")
  pending = ""
  line = $0
  # A heading whose quoted argument is not closed on its line: Doxygen's class template heading,
  # "template<...>", a .br, then the class's name with the quote and the text that follows it.
  if (gsub(/"/, "\"", line) % 2 == 1) {
    while ((getline next_line) > 0 && next_line ~ /^\.br *$/) {}
    quote = index(next_line, "\"")
    line = line " " substr(next_line, 1, quote)
    rest = substr(next_line, quote + 1)
    sub(/[ \t]+$/, "", rest)
    print line
    after_heading = 0
    if (rest != "") put_text(rest)
    next
  }
  print
  after_heading = 1
  next
}
strength($0) > 0 {
  # A blank line is a .sp; pending is "" while none waits.
  if (!after_heading && (pending == "" || strength($0) > strength(pending)))
    pending = ($0 == "") ? ".sp" : $0
  next
}
/^\.RE( |$)/ {
  pending = ""
  print
  next
}
/^\.(IP|TP|LP|P)( |$)/ {
  pending = ""
  print
  after_heading = 0
  next
}
/^\.nf$/ {
  put_pending()
  print
  nofill = 1
  after_heading = 0
  next
}
/^[.']/ {
  put_pending()
  print
  after_heading = 0
  next
}
in_name {
  # The whatis entry, "NAME \- summary": a class template named without its parameters, whose
  # commas would read as a list of names.
  sub(/ *<[^>]*> \\-/, " \\-")
  in_name = 0
}
{
  put_pending()
  put_text($0)
  after_heading = 0
}
