; The instruction-mix workload: a fixed number of passes over small routines of
; the kind a game or a BASIC interpreter spends its time in (random numbers,
; block copies and searches, sums, object movement through IX, bit-mapped row
; scrolling, a BCD score, a multiplication, register exchanges, flag bits
; through IY), then HALT with interrupts disabled.
;
; The work depends only on documented behaviour: no branch tests a flag that
; Z80 emulators are free to set differently (bits 5 and 3, H after 16-bit
; ADC/SBC, C after CPIR), F is never stored where the final memory checksum
; looks (only the stack at 0xF000-0xFFFF sees it), and R is never read. So any
; correct emulator ends with the same bytes in 0x0000-0xEFFF and the same
; registers apart from F, R and PC.

PASSES          equ 400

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

; 64 bytes of 16-bit xorshift output into buffer.
random_fill:    ld hl,(seed)
                ld de,buffer
                ld b,64
random_next:    ld a,h
                rra
                ld a,l
                rra
                xor h
                ld h,a
                ld a,l
                rra
                ld a,h
                rra
                xor l
                ld l,a
                xor h
                ld h,a
                ld a,l
                ld (de),a
                inc de
                djnz random_next
                ld (seed),hl
                ret

; buffer to copy forwards, then the top of copy into row backwards.
copy_blocks:    ld hl,buffer
                ld de,copy
                ld bc,64
                ldir
                ld hl,copy+63
                ld de,row+31
                ld bc,16
                lddr
                ret

; A 16-bit sum and a rotating XOR of copy, folded into the totals.
sum_copy:       ld hl,copy
                ld de,0
                ld c,0
                ld b,64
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

; Eight objects of eight bytes (x, y, dx, dy, flags, hits, pattern, spare)
; move, bounce off the edges and count their bounces.
move_objects:   ld ix,objects
                ld b,8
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
score:          db 0, 0, 0

; Variables reached through IY, by their offsets.
PASSES_LO       equ 0
PASSES_HI       equ 1
FOUND           equ 2
LAST_MATCH      equ 3
FLAGS           equ 4
TICKS           equ 5
TICKS_MIXED     equ 6
MARK            equ 7
vars:           ds 8

objects:        db  10,  20,   3,   5, 0, 0, 0x81, 0
                db 100,  30, 253,   2, 0, 0, 0x42, 0
                db  50, 150,   7, 251, 0, 0, 0x24, 0
                db 200,  90, 249,   9, 0, 0, 0x18, 0
                db  30,  60,   1,   1, 0, 0, 0x99, 0
                db 120, 170, 255, 254, 0, 0, 0x66, 0
                db 230,  10,   4, 247, 0, 0, 0xC3, 0
                db  80, 100, 252,   6, 0, 0, 0x3C, 0

buffer:         ds 64
copy:           ds 64
row:            ds 32
