; The instruction-mix workload: a fixed number of passes over small routines of
; the kind a game or a BASIC interpreter spends its time in, then HALT with
; interrupts disabled. One pass makes random numbers, copies, replicates and
; searches blocks, sums a block, moves sixteen objects through IX, scrolls a
; bit-mapped row, masks a sprite into a screen area, dispatches commands through
; a jump table, counts bits, takes clipped differences of two blocks, keeps a
; BCD score, multiplies, exchanges registers and keeps flag bits through IY.
;
; The work depends only on documented behaviour: no branch tests a flag that
; Z80 emulators are free to set differently (bits 5 and 3, H after 16-bit
; ADC/SBC, C after CPIR), F is never stored where the final memory checksum
; looks (only the stack at 0xF000-0xFFFF sees it), and R is never read. So any
; correct emulator ends with the same bytes in 0x0000-0xEFFF and the same
; registers apart from F, R and PC.

PASSES          equ 500

                org 0x0000
                di
                jp start

; RST 10h: adds A to the 16-bit running total.
                org 0x0010
                push hl
                ld hl,(total)
                add a,l
                ld l,a
                jr nc,total_kept
                inc h
total_kept:     ld (total),hl
                pop hl
                ret

                org 0x0100
start:          ld sp,0x0000
                ld iy,vars
                ld (iy+PASSES_LO),low PASSES
                ld (iy+PASSES_HI),high PASSES
pass:           call random_fill
                call copy_blocks
                call sum_copy
                call count_matches
                call move_objects
                call scroll_row
                call draw_sprite
                call run_commands
                call count_bits
                call differences
                call add_score
                call multiply
                call exchange_registers
                call flag_bits
                ld a,(iy+FOUND)
                out (0xfe),a
                in a,(0xfe)
                ld l,(iy+PASSES_LO)
                ld h,(iy+PASSES_HI)
                dec hl
                ld (iy+PASSES_LO),l
                ld (iy+PASSES_HI),h
                ld a,h
                or l
                jp nz,pass
                halt

; 16 bytes of 16-bit xorshift output into buffer.
random_fill:    ld hl,(seed)
                ld de,buffer
                ld b,16
random_next:
                include "xorshift.inc"
                ld a,l
                ld (de),a
                inc de
                djnz random_next
                ld (seed),hl
                ret

; buffer to the start of copy, replicated through the rest of copy by an
; overlapping LDIR, then the top of copy into row backwards.
copy_blocks:    ld hl,buffer
                ld de,copy
                ld bc,16
                ldir
                ld hl,copy
                ld de,copy+16
                ld bc,48
                ldir
                ld hl,copy+63
                ld de,row+31
                ld bc,16
                lddr
                ret

; A 16-bit sum and a rotating XOR of the first half of copy, folded into the
; totals.
sum_copy:       ld hl,copy
                ld de,0
                ld c,0
                ld b,32
sum_next:       ld a,(hl)
                add a,e
                ld e,a
                jr nc,sum_no_carry
                inc d
sum_no_carry:   ld a,(hl)
                xor c
                rlca
                ld c,a
                inc hl
                djnz sum_next
                ld hl,(checksum)
                add hl,de
                ld (checksum),hl
                ld a,c
                rst 0x10
                ret

; How often the byte at copy+37 occurs in copy, found with CPIR.
count_matches:  ld a,(copy+37)
                ld hl,copy
                ld bc,64
                ld e,0
match_next:     cpir
                jr nz,matches_done
                inc e
                jp pe,match_next
matches_done:   ld (iy+FOUND),e
                ld (iy+LAST_MATCH),l
                ret

; Sixteen objects of eight bytes (x, y, dx, dy, flags, hits, pattern, spare)
; move, bounce off the edges and count their bounces.
move_objects:   ld ix,objects
                ld b,16
object_next:    ld a,(ix+0)
                add a,(ix+2)
                ld (ix+0),a
                cp 240
                jr c,x_inside
                ld a,(ix+2)
                neg
                ld (ix+2),a
                inc (ix+5)
                set 0,(ix+4)
x_inside:       ld a,(ix+1)
                add a,(ix+3)
                ld (ix+1),a
                cp 176
                jr c,y_inside
                ld a,(ix+3)
                neg
                ld (ix+3),a
                inc (ix+5)
                set 1,(ix+4)
y_inside:       bit 0,(ix+4)
                jr z,no_bounce
                res 0,(ix+4)
                ld a,(ix+5)
                rst 0x10
no_bounce:      rlc (ix+6)
                ld a,(ix+6)
                and 0x0F
                ld (ix+7),a
                ld de,8
                add ix,de
                djnz object_next
                ret

; A 32-byte row rotated one pixel through carry, then pairs of bytes mixed by
; shifts.
scroll_row:     ld hl,row+31
                ld a,(row)
                rla
                ld b,32
scroll_next:    rl (hl)
                dec hl
                djnz scroll_next
                ld hl,row
                ld b,16
mix_next:       ld a,(hl)
                srl a
                ld c,a
                inc hl
                ld a,(hl)
                rr a
                sla c
                or c
                ld (hl),a
                djnz mix_next
                ret

; An 8-row sprite and its mask combined into a screen area of 32-byte lines,
; at a column taken from the first object.
draw_sprite:    ld a,(objects)
                rrca
                rrca
                rrca
                and 0x1F
                ld l,a
                ld h,0
                ld de,screen
                add hl,de
                ld de,sprite
                ld b,8
sprite_next:    push bc
                ld a,(de)
                inc de
                ld c,a
                ld a,(de)
                inc de
                and (hl)
                or c
                ld (hl),a
                ld bc,32
                add hl,bc
                pop bc
                djnz sprite_next
                ret

; The low two bits of each of eight buffer bytes choose a command from a jump
; table; each command works on a counter in the commands block.
run_commands:   ld hl,buffer
                ld b,8
command_next:   ld a,(hl)
                inc hl
                push hl
                push bc
                and 0x03
                add a,a
                ld e,a
                ld d,0
                ld hl,command_table
                add hl,de
                ld e,(hl)
                inc hl
                ld d,(hl)
                ex de,hl
                call jump_hl
                pop bc
                pop hl
                djnz command_next
                ret

jump_hl:        jp (hl)

command_table:  dw command_add, command_shift, command_swap, command_test

command_add:    ld hl,(commands)
                ld de,0x0123
                add hl,de
                ld (commands),hl
                ret

command_shift:  ld hl,commands+2
                sla (hl)
                inc hl
                rl (hl)
                ret nc
                ld hl,commands+2
                set 0,(hl)
                ret

command_swap:   ld hl,(commands)
                ld de,(commands+2)
                ex de,hl
                ld (commands),hl
                ld (commands+2),de
                ret

command_test:   ld a,(commands+4)
                inc a
                ld (commands+4),a
                bit 2,a
                ret z
                ld hl,commands+5
                inc (hl)
                ret

; The set bits of the first eight bytes of row, counted bit by bit, and a few
; register bit operations on the count.
count_bits:     ld hl,row
                ld c,0
                ld d,8
bits_byte:      ld a,(hl)
                inc hl
                ld b,8
bits_next:      add a,a
                jr nc,bit_clear
                inc c
bit_clear:      djnz bits_next
                dec d
                jr nz,bits_byte
                ld a,c
                bit 3,a
                jr z,bits_low
                set 7,c
bits_low:       res 0,c
                ld a,c
                ld (bit_count),a
                ret

; The clipped byte differences of the top of copy and buffer through IX, a
; 16-bit running difference through IY, then CPI looking for one of them and
; LDI/LDD moving a few.
differences:    ld hl,buffer
                ld de,copy+48
                ld ix,diffs
                ld b,16
diff_next:      ld a,(de)
                sub (hl)
                ld c,a
                ld a,(iy+DIFF_LO)
                sub c
                ld (iy+DIFF_LO),a
                ld a,(iy+DIFF_HI)
                sbc a,0
                ld (iy+DIFF_HI),a
                ld a,c
                cp 0x40
                jr c,diff_small
                sub 0x40
                sbc a,b
diff_small:     sub (ix+16)
                and 0x7F
                ld (ix+0),a
                dec (ix+16)
                inc de
                inc hl
                inc ix
                djnz diff_next
                ld a,(diffs+5)
                ld hl,diffs
                ld bc,16
cpi_next:       cpi
                jr z,cpi_found
                jp pe,cpi_next
cpi_found:      ld (iy+CPI_LEFT),c
                ld a,(iy+DIFF_LO)
                cp (iy+DIFF_HI)
                jr nc,diff_low_first
                ld hl,diffs
                ld de,moved
                ldi
                ldi
                ret
diff_low_first: ld hl,diffs+15
                ld de,moved+1
                ldd
                ldd
                ret

; Adds the match count (0-7, as BCD) to the three-byte BCD score.
add_score:      ld a,(iy+FOUND)
                and 0x07
                ld hl,score+2
                add a,(hl)
                daa
                ld (hl),a
                dec hl
                ld a,(hl)
                adc a,0
                daa
                ld (hl),a
                dec hl
                ld a,(hl)
                adc a,0
                daa
                ld (hl),a
                ret

; buffer[5] * buffer[9] by shift and add, accumulated with ADC and SBC.
multiply:       ld a,(buffer+5)
                ld e,a
                ld d,0
                ld a,(buffer+9)
                ld hl,0
                ld b,8
multiply_next:  add hl,hl
                add a,a
                jr nc,multiply_skip
                add hl,de
multiply_skip:  djnz multiply_next
                ex de,hl
                ld hl,(product)
                or a
                adc hl,de
                ld (product),hl
                ld bc,0x1234
                sbc hl,bc
                ld (product+2),hl
                ret

; The alternate registers, the stack and EX (SP),HL.
exchange_registers:
                exx
                ld hl,(product)
                ld de,(checksum)
                ld bc,(seed)
                push hl
                push de
                ex af,af'
                ld a,h
                xor d
                ld (mixed),a
                ex af,af'
                pop hl
                pop de
                push bc
                ex (sp),hl
                pop bc
                add hl,bc
                ex de,hl
                ld (swapped),de
                exx
                ret

; Flag bits in IY's variables and conditional calls and returns.
flag_bits:      ld a,(iy+FOUND)
                bit 0,a
                call nz,found_odd
                bit 1,a
                call z,found_pair
                set 7,(iy+FLAGS)
                res 6,(iy+FLAGS)
                bit 7,(iy+FLAGS)
                jr z,flags_done
                inc (iy+TICKS)
                ld c,(iy+TICKS)
                srl c
                sra c
                rrc c
                ld (iy+TICKS_MIXED),c
                ld (iy+MARK),0x55
                ld a,(iy+LAST_MATCH)
                cp 0x80
                jp m,flags_done
                dec (iy+MARK)
flags_done:     ret

found_odd:      ld hl,odd_count
                inc (hl)
                ret

found_pair:     push af
                ld a,(pair_count)
                inc a
                ld (pair_count),a
                pop af
                ret

; --- Data ---

total:          dw 0
checksum:       dw 0
seed:           dw 0xACE1
product:        dw 0, 0
swapped:        dw 0
mixed:          db 0
odd_count:      db 0
pair_count:     db 0
bit_count:      db 0
score:          db 0, 0, 0
commands:       ds 6

; Variables reached through IY, by their offsets.
PASSES_LO       equ 0
PASSES_HI       equ 1
FOUND           equ 2
LAST_MATCH      equ 3
FLAGS           equ 4
TICKS           equ 5
TICKS_MIXED     equ 6
MARK            equ 7
DIFF_LO         equ 8
DIFF_HI         equ 9
CPI_LEFT        equ 10
vars:           ds 11

objects:        db  10,  20,   3,   5, 0, 0, 0x81, 0
                db 100,  30, 253,   2, 0, 0, 0x42, 0
                db  50, 150,   7, 251, 0, 0, 0x24, 0
                db 200,  90, 249,   9, 0, 0, 0x18, 0
                db  30,  60,   1,   1, 0, 0, 0x99, 0
                db 120, 170, 255, 254, 0, 0, 0x66, 0
                db 230,  10,   4, 247, 0, 0, 0xC3, 0
                db  80, 100, 252,   6, 0, 0, 0x3C, 0
                db  15, 140,   2, 253, 0, 0, 0x11, 0
                db 160,  45, 250,   4, 0, 0, 0x22, 0
                db  70,  80,   6,   3, 0, 0, 0x44, 0
                db 210, 120, 251, 252, 0, 0, 0x88, 0
                db  40, 160,   5, 250, 0, 0, 0x0F, 0
                db 140,  25, 254,   7, 0, 0, 0xF0, 0
                db 190,  70,   3, 255, 0, 0, 0x5A, 0
                db  90, 110, 249,   8, 0, 0, 0xA5, 0

; Eight rows of sprite byte and mask byte.
sprite:         db 0x18, 0xE7, 0x3C, 0xC3, 0x7E, 0x81, 0xDB, 0x00
                db 0xFF, 0x00, 0x7E, 0x81, 0x24, 0xC3, 0x42, 0x99

buffer:         ds 16
copy:           ds 64
row:            ds 32
screen:         ds 32 * 8
diffs:          ds 32
moved:          ds 2
