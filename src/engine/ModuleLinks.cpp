// The program each engine module is linked into whole, to prove that it needs only the modules
// and libraries it names (src/engine/CMakeLists.txt). It does nothing.
int main() {
    return 0;
}
