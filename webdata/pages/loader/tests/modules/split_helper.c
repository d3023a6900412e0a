// The other half: a function and data that the entry reaches across the two sources.
int factor = 8;

int Scaled(int value) { return value * factor; }
