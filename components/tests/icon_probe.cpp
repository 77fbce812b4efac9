// A program that only carries icons for the icon-extraction tests.
int main() { return 0; }
