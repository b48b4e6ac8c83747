"""Small, dependency-free generator for the game's data folder."""
