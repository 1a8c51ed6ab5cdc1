// Runs the consumer's shared library.
int consume();

int main() {
  return consume();
}
